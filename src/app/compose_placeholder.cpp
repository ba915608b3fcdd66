/*
 * Shows the current recipients in a box, in place of composing a message.
 */
#include "app/compose_placeholder.hpp"

#include <string>

#include "keys/recipient_string.hpp"
#include "screen/message_boxes.hpp"

namespace app {

void compose_message_placeholder() {
    // The box's lines hold 59 characters.
    const std::string to = "To: " + keys::recipient_string().str();
    // "To: " takes 4 of the 59 characters, which leaves 55 for the recipients.
    screen::error_box("Compose a Message", to.substr(0, 59),
                      "Composing messages is not built yet.");
}

}  // namespace app
