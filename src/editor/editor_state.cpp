/*
 * Keeps the list of lines and the cursor in step: start_text builds the list, node_of_line finds a
 * node by the shortest walk, and set_cursor moves current and cursor_line together.
 */
#include "editor/editor_state.hpp"

#include <algorithm>
#include <cstdlib>

namespace editor {

EditorState& editor_state() {
    static EditorState instance;
    return instance;
}

void start_text(EditorState& s) {
    s.lines.clear();
    s.lines.emplace_back();  // line 1
    s.lines.emplace_back();  // the spare line
    s.current = s.lines.begin();
    s.line_count = 1;
    s.cursor_line = 1;
    s.cursor_column = 1;
    s.current_length = 0;
    s.top_line = 1;
    s.left_column = 1;
    s.quit = false;
    s.saved = false;
    s.changed = false;
    s.blank_free_to = 0;
    s.redraw = 0;
    s.format = codec::TextFormat{};
}

LineNode node_of_line(EditorState& s, int line) {
    const int spare = s.line_count + 1;
    line = std::clamp(line, 1, spare);
    const int from_current = line - s.cursor_line;
    const int from_start = line - 1;
    const int from_end = spare - line;
    if (std::abs(from_current) <= std::min(from_start, from_end))
        return std::next(s.current, from_current);
    if (from_start <= from_end) return std::next(s.lines.begin(), from_start);
    return std::prev(s.spare_line(), from_end);
}

void set_cursor(EditorState& s, int line, int column) {
    line = std::clamp(line, 1, s.line_count);
    // The node comes first, because node_of_line counts from the old cursor_line.
    s.current = node_of_line(s, line);
    s.cursor_line = line;
    s.cursor_column = column;
}

void free_lines(EditorState& s) {
    s.lines.clear();
    s.blank_free_to = 0;
    s.current = s.lines.end();
}

}  // namespace editor
