/*
 * Turns a list of lines into an editor state and back, so that a test can state its text as plain
 * strings. Reading back also tests the state's own count and position, through expectations that
 * report a mismatch and let the test go on.
 */
#include "editor_text.hpp"

#include <gtest/gtest.h>

#include <iterator>

#include "editor/message_file.hpp"

namespace editor_test {

editor::EditorState text_of(const Lines& lines) {
    editor::EditorState s;
    editor::start_text(s);
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\n";
    EXPECT_EQ(editor::fill_lines(s, bytes), editor::LoadOutcome::loaded);
    cursor_at(s, 1, 1);
    return s;
}

Lines lines_of(editor::EditorState& s) {
    Lines out;
    for (auto it = s.lines.begin(); it != s.spare_line(); ++it)
        out.emplace_back(*it);
    EXPECT_EQ(static_cast<int>(out.size()), s.line_count);
    EXPECT_TRUE(s.spare_line()->empty()) << "the spare line holds text";
    EXPECT_EQ(std::distance(s.lines.begin(), s.current) + 1, s.cursor_line)
        << "the current node is not the cursor's line";
    return out;
}

void cursor_at(editor::EditorState& s, int line, int column) {
    editor::set_cursor(s, line, column);
    // The length is held beside the line, so it has to follow when current moves to another one.
    s.current_length = static_cast<int>(s.current->size());
}

}  // namespace editor_test
