/*
 * Changes the text at the cursor, working on the line behind `current` and adding redraw bits for
 * the screen code to act on. Columns count from 1 and string positions from 0, hence the many `-
 * 1`. Typing can run on into wrap_word, which uses split_line to add a line. Splitting and joining
 * keep `current`, cursor_line and line_count in step.
 */
#include "editor/line_operations.hpp"

#include <algorithm>
#include <string>

namespace editor {
namespace {

constexpr int max_blanks = 80;

LineText& current_text(EditorState& s) {
    return *s.current;
}

int length_of(const LineText& text) {
    return static_cast<int>(text.size());
}

// A column past the end of the line counts as no blank.
bool blank_at(const LineText& text, int column) {
    return column >= 1 && column <= length_of(text) &&
           text[static_cast<std::size_t>(column - 1)] == ' ';
}

// The view points into the line itself, so its characters must be copied before that line changes.
std::string_view from_column(const LineText& text, int column) {
    const auto from = static_cast<std::size_t>(std::max(column - 1, 0));
    return from < text.size() ? text.view().substr(from) : std::string_view{};
}

}  // namespace

void insert_character(EditorState& s, std::uint8_t ch) {
    LineText& text = current_text(s);
    const int x = s.cursor_column;
    const char c = static_cast<char>(ch);
    // With 3 characters and the cursor at 10 the line grows to 9, so the next test holds and the
    // character is appended at column 10.
    if (length_of(text) + 1 < x) text.resize(static_cast<std::size_t>(x - 1), ' ');
    if (length_of(text) + 1 == x) {
        text.push_back(c);
    } else if (s.insert_mode) {
        if (length_of(text) == line_capacity) text.erase(line_capacity - 1);
        text.insert(static_cast<std::size_t>(x - 1), c);
    } else {
        text.set(static_cast<std::size_t>(x - 1), c);
    }
    ++s.cursor_column;
    s.redraw |= redraw::line;
    if (s.cursor_column > right_margin + 2) wrap_word(s);
}

// Walks back to the last blank and splits just after it. With a blank at 74, "abcd" in 75 to 78
// and the cursor at 79, it takes 5 steps, splits at 75 and puts the cursor at 5, right after the
// "d". Without a blank it stops at column 1, so one character stays on the old line.
void wrap_word(EditorState& s) {
    const LineText& text = current_text(s);
    int column = s.cursor_column;
    int steps = 0;
    while (column > 1 && !blank_at(text, column)) {
        --column;
        ++steps;
    }
    s.cursor_column = column + 1;
    split_line(s);
    s.cursor_column = left_margin + steps - 1;
}

void split_line(EditorState& s) {
    LineText& text = current_text(s);
    // The new line first: when there is no memory for it, nothing is lost.
    const LineNode added =
        s.lines.insert(std::next(s.current), LineText(from_column(text, s.cursor_column)));
    // When nothing moved down, the cursor may stand past the end of the line, where a resize would
    // not be a cut.
    if (!added->empty()) text.resize(static_cast<std::size_t>(s.cursor_column - 1));
    s.current = added;
    ++s.line_count;
    ++s.cursor_line;
    s.cursor_column = left_margin;
    s.redraw |= redraw::text;
}

void join_with_previous(EditorState& s) {
    if (s.cursor_line <= 1) return;
    const LineNode previous = std::prev(s.current);
    // Read before the append, while the length above still marks the join.
    s.cursor_column = length_of(*previous) + 1;
    previous->append(s.current->view());
    s.lines.erase(s.current);
    s.current = previous;
    --s.cursor_line;
    --s.line_count;
    s.redraw |= redraw::text;
}

void delete_character(EditorState& s) {
    LineText& text = current_text(s);
    if (s.cursor_column <= length_of(text))
        text.erase(static_cast<std::size_t>(s.cursor_column - 1));
    s.redraw |= redraw::line;
}

// In "one two three" with the cursor at 6, `column` walks back to the blank at 4 and `i` forward
// to the one at 8. Columns 1 to 4 and 9 onward are kept, giving "one three" with the cursor at 4.
// Without a later blank `i` runs to 120 and nothing follows the cut.
void delete_word(EditorState& s) {
    LineText& text = current_text(s);
    int column = s.cursor_column;
    while (column > 0 && !blank_at(text, column))
        --column;
    if (column == 0) column = 1;
    int i = column + 1;
    while (!blank_at(text, i) && i < line_capacity)
        ++i;
    std::string kept;
    if (column > 1) kept = from_column(text, 1).substr(0, static_cast<std::size_t>(column));
    kept += from_column(text, i + 1);
    text = kept;
    s.cursor_column = column;
    s.redraw |= redraw::all;
}

void delete_to_end(EditorState& s) {
    LineText& text = current_text(s);
    const int x = s.cursor_column;
    if (x < line_capacity && length_of(text) > x - 1) text.resize(static_cast<std::size_t>(x - 1));
    if (x > 1) --s.cursor_column;
    s.redraw |= redraw::all;
}

void blank_to_cursor(EditorState& s) {
    LineText& text = current_text(s);
    const int x = s.cursor_column;
    if (x > 1) {
        std::string blanked(static_cast<std::size_t>(std::min(x, max_blanks)), ' ');
        blanked += from_column(text, x + 1);
        text = blanked;
    }
    if (x < line_capacity) ++s.cursor_column;
    s.redraw |= redraw::all;
}

}  // namespace editor
