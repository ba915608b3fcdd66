#pragma once
// The editor's screen: the title line on row 1, the ruler on row 2 and the
// text on rows 3 to 25, with a view that follows the cursor across lines
// of up to 120 characters.

#include <string>
#include <string_view>

#include "editor/editor_state.hpp"

namespace editor {

// Writes the cells of the text from (col, row) on, all in one attribute.
void write_direct(std::string_view text, int row, int col, std::uint8_t attribute);

// The file name (as cells) as row 1 shows it: whole when it fits between
// " File:" and the indicator at column 70 (37 cells), else "..." and its end.
std::string title_name(std::string_view name);
// Row 1: title, file name and the insert/overwrite indicator; then the ruler.
void draw_title_line(const EditorState& s);
// Row 2: the column ruler with the margin marks.
void draw_ruler(const EditorState& s);
// One line of the text on a screen row.
void draw_text_line(const EditorState& s, const LineText& line, int row);
// Rows 3 to 25 from the top line on; blank below the text.
void redraw_text(EditorState& s);
// Draws what the operations asked for, and clears the request.
void draw_requested(EditorState& s);

// Before each key: clamps the cursor, scrolls the view when it must (and
// then draws the ruler and the text again) and moves the screen's cursor.
void place_cursor(EditorState& s);

// The view's and the cursor's moves by pages; each redraws the text.
void page_up(EditorState& s);
void page_down(EditorState& s);
void first_line(EditorState& s);
void last_line(EditorState& s);

// The F1 box; the screen is as it was afterwards.
void editor_help();

}  // namespace editor
