#pragma once
// Stands in for message composition until it is built: it shows that it
// was reached and with which recipients.

namespace app {

void compose_message_placeholder();

}  // namespace app
