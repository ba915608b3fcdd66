#pragma once
// Composing a message for the chosen recipients: a new one written in the
// built-in editor or in the external editor the user named, or an existing
// file (which may be edited first), then the encryption options.

#include <string_view>

#include "editor/edit_message.hpp"

namespace messages {

// The name under which a new message was saved, by whichever editor.
editor::FileName& new_message_path();

// Asks "Create a New Message? " and gets the message into a file, then goes
// on to encryption_options with it. Reads the recipient string, which the
// caller has filled.
void compose_message();

// Runs the external editor of the settings on `file` (on no file when it is
// empty) with the terminal handed over, as PGP gets it. False, after
// external_editor_error, when the editor could not be started.
bool run_external_editor(std::string_view file);

// The box that says the external editor could not be started; it waits for
// a key and stays on the screen.
void external_editor_error();

}  // namespace messages
