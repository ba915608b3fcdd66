#pragma once
// What each key does in the editor. Keys come in their raw PC form: a
// character, or 0 followed by a scan code. Control characters and scan
// codes share one table, so that, as on the PC, an extended key whose scan
// code equals a control character's code acts as that character (Alt-E,
// scan 18, is Ctrl-R: page up).

#include <cstdint>

#include "editor/editor_state.hpp"
#include "platform/input_event.hpp"

namespace editor {

// The next keystroke from the keyboard (mouse actions are passed over).
platform::PcKey read_editor_key();

// Acts on one keystroke: a character from 32 to 126 or 128 to 255 is
// typed, the rest looked up in the command table.
void handle_key(EditorState& s, platform::PcKey key);

// Acts on a control character (0 to 31, 127) or a scan code; codes
// without an entry do nothing.
void command_key(EditorState& s, std::uint8_t code);

// The attribute of a foreground and a background colour.
std::uint8_t editor_attribute(int foreground, int background);

}  // namespace editor
