#pragma once
// The built-in message editor: its one entry.

#include "editor/file_names.hpp"

namespace editor {

// Edits a message and returns true when it was written to a file, which the
// caller may then go on to encrypt.
// - new_message false: loads the named file and writes it back there (with
//   the encoding and line ends it had). False when it cannot be loaded or
//   the user declined to save.
// - new_message true: starts with one empty line; the caller passes an
//   empty name. When the result is true, file_name holds the name the user
//   gave (relative names are taken from the current directory); the file is
//   UTF-8 with LF line ends.
bool edit_message(FileName& file_name, bool new_message);

}  // namespace editor
