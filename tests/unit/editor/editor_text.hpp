#pragma once
// Building an editor text from lines and reading it back, for the tests.

#include <string>
#include <vector>

#include "editor/editor_state.hpp"

namespace editor_test {

using Lines = std::vector<std::string>;

// A text of these lines (at least one), with the cursor at line 1,
// column 1 and the view at its start; insert mode on.
editor::EditorState text_of(const Lines& lines);
// The lines of the text, the spare one left out. Checks on the way that
// the counts agree and the spare line is empty.
Lines lines_of(editor::EditorState& s);
// Puts the cursor at (line, column) as placing it before a key would.
void cursor_at(editor::EditorState& s, int line, int column);

}  // namespace editor_test
