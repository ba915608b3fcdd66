#pragma once
// The "Key Management" screen: the persons of the public key ring in a
// check-mark list, a legend of the function keys, and the details of the
// highlighted key. From here the key operations run (F2), a message is
// composed to the check-marked persons (F3), keys are added (F4) and another
// key ring is chosen (F5).

#include <cstdint>

#include "keys/recipient_string.hpp"

namespace keys {

// Runs the screen until Esc; at once after the key data error screen when
// there is no key data. `compose` is called by F3 with recipient_string
// filled.
void key_browser(const ComposeMessage& compose);

// Fills user_id_list from the key data and returns the count (0 when there
// is no key data), which the callers store in its count.
int build_user_id_list();

// Lists the ring anew when it changed (regather), rebuilds the entries and
// redraws the static screen.
void refresh_key_browser();

// The list's key callback: (key code, which it may replace; the entry
// highlighted before the list acts on the key).
void key_browser_key(std::uint8_t& key, int highlighted);

// The list's highlight moved to `entry`, by whatever means: the details
// panel follows it. The one place that does so.
void key_highlight_moved(int entry);

}  // namespace keys
