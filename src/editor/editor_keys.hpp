#pragma once
// What each key does in the editor. Keys come in their raw PC form: a
// character, or 0 followed by a scan code. Control characters and scan
// codes share one table, so that, as on the PC, an extended key whose scan
// code equals a control character's code acts as that character (Alt-E,
// scan 18, is Ctrl-R: page up).

#include <cstdint>
#include <string>

#include "codec/input_event.hpp"
#include "editor/editor_state.hpp"

namespace editor {

// A keystroke, a left click on a cell of the screen, or pasted text.
struct EditorInput {
    codec::PcKey key;
    bool click = false;
    int col = 0;  // the cell clicked
    int row = 0;
    bool paste = false;
    std::string text = {};  // the paste: CP437 cells, each line end one CR
};

// The next keystroke from the keyboard, the next paste, or the next left
// click when the terminal reports the mouse (every other mouse action is
// passed over). A typed character that the screen cannot show, and a paste
// that holds one, are refused with a notice that names the character.
EditorInput read_editor_input();

// A click on a cell of the text rows puts the cursor there: on the line
// shown on that row and the column shown in that cell (place_cursor then
// keeps it within its bounds). A click on the title line, the ruler,
// column 80 or a row below the last line does nothing.
void click_at(EditorState& s, int col, int row);

// Acts on one keystroke: a character from 32 to 126 or 128 to 255 is
// typed, the rest looked up in the command table.
void handle_key(EditorState& s, codec::PcKey key);

// Acts on a control character (0 to 31, 127) or a scan code; codes
// without an entry do nothing.
void command_key(EditorState& s, std::uint8_t code);

// The attribute of a foreground and a background colour.
std::uint8_t editor_attribute(int foreground, int background);

}  // namespace editor
