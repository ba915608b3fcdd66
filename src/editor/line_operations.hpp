#pragma once
// The operations that change the text at the cursor. Each asks for the
// redraw it needs (EditorState::redraw) instead of drawing.

#include <cstdint>
#include <string_view>

#include "editor/editor_state.hpp"

namespace editor {

// A typed character at the cursor: the line is padded with blanks up to the
// cursor; inserted or overwriting; past column 78 the word wraps.
void insert_character(EditorState& s, std::uint8_t ch);
// Moves the word being typed (from after the last blank before the
// character typed) to a new line, the cursor staying just after that
// character. A word with no blank before it stays whole on its line.
void wrap_word(EditorState& s);
// Moves the text from the cursor on to a new line below; the cursor goes
// to its start.
void split_line(EditorState& s);
// Appends the cursor's line to the line above; the cursor goes to the
// join. Nothing on line 1.
void join_with_previous(EditorState& s);
// Removes the character at the cursor; nothing past the end of the line.
void delete_character(EditorState& s);
// Removes the word at the cursor with the blank after it (at the start of
// the line, a leading blank too); the cursor goes to the blank before it.
void delete_word(EditorState& s);
// Cuts the line before the cursor; the cursor moves one column left.
void delete_to_end(EditorState& s);
// Blanks the line up to and with the cursor's column; the cursor moves one
// column right.
void blank_to_cursor(EditorState& s);
// Pasted text (CP437 cells, each line end one CR) inserted at the cursor as
// it is, whatever the insert mode: never wrapped, each line end a new
// line, a tab a tab. The cursor goes behind it. When memory runs out the
// text stays as it was.
void insert_text(EditorState& s, std::string_view cells);

}  // namespace editor
