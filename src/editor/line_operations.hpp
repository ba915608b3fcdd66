#pragma once
// The operations that change the text at the cursor. Each asks for the
// redraw it needs (EditorState::redraw) instead of drawing.

#include <cstdint>

#include "editor/editor_state.hpp"

namespace editor {

// A typed character at the cursor: the line is padded with blanks up to the
// cursor; inserted (a full line loses its last character) or overwriting;
// past column 78 the word wraps.
void insert_character(EditorState& s, std::uint8_t ch);
// Moves the word being typed (from after the last blank before the cursor)
// to a new line, the cursor staying just after the character typed.
void wrap_word(EditorState& s);
// Moves the text from the cursor on to a new line below; the cursor goes
// to its start.
void split_line(EditorState& s);
// Appends the cursor's line to the line above (cut to 120 characters); the
// cursor goes to the join. Nothing on line 1.
void join_with_previous(EditorState& s);
// Removes the character at the cursor; nothing past the end of the line.
void delete_character(EditorState& s);
// Removes the word at the cursor with the blank after it (at the start of
// the line, a leading blank too); the cursor goes to the blank before it.
void delete_word(EditorState& s);
// Cuts the line before the cursor (not at column 120); the cursor moves one
// column left.
void delete_to_end(EditorState& s);
// Blanks the line up to the cursor (at most 80 blanks); the cursor moves
// one column right.
void blank_to_cursor(EditorState& s);

}  // namespace editor
