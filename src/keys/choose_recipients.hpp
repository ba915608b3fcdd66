#pragma once
// The first step of "Encrypt a Message": the persons of the key ring in a
// check-mark list, from which the user marks the message's recipients.

#include <cstdint>

#include "keys/recipient_string.hpp"

namespace keys {

// Runs the list; when recipients were marked and ENTER pressed, fills
// recipient_string and calls `compose`. Esc goes back without composing.
void choose_recipients(const ComposeMessage& compose);

// The list's key callback: Esc marks the selection as aborted, F1 shows
// the help.
void recipients_key(std::uint8_t& key, int highlighted);

// Set by Esc on the screen; cleared each time it starts.
bool& recipients_aborted();

}  // namespace keys
