#include "editor/line_operations.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace editor {
namespace {

constexpr char line_end = '\r';  // how a paste marks its line ends

int length_of(const LineText& text) {
    return static_cast<int>(text.size());
}

std::size_t index_of(int column) {
    return static_cast<std::size_t>(column - 1);
}

// A column past the end of the line counts as no blank.
bool blank_at(const LineText& text, int column) {
    return column >= 1 && column <= length_of(text) && text[index_of(column)] == ' ';
}

std::string_view from_column(const LineText& text, int column) {
    const auto from = static_cast<std::size_t>(std::max(column - 1, 0));
    return from < text.size() ? std::string_view(text).substr(from) : std::string_view{};
}

// The last blank in columns 1 to `column` (0 when there is none), found at
// memory speed: on a line that is one long word this runs for every key.
int last_blank_up_to(const LineText& text, int column) {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(column, 0)), text.size());
    const void* found = n > 0 ? ::memrchr(text.data(), ' ', n) : nullptr;
    return found == nullptr ? 0 : static_cast<int>(static_cast<const char*>(found) - text.data()) + 1;
}

void forget_blank_free(EditorState& s) {
    s.blank_free_to = 0;
}

// Keeps what the wrap knows of the cursor's line across a character typed
// at column x.
void note_typed(EditorState& s, int x, char c, bool inserted) {
    if (s.blank_free_to == 0 || s.blank_free_line != s.current) return;
    if (c == ' ') {
        s.blank_free_to = std::min(s.blank_free_to, x - 1);
    } else if (inserted && x <= s.blank_free_to + 1) {
        ++s.blank_free_to;
    }
}

// The line padded with blanks up to (not including) the column.
void pad_to(LineText& text, int column) {
    if (length_of(text) + 1 < column) text.resize(index_of(column), ' ');
}

}  // namespace

void insert_character(EditorState& s, std::uint8_t ch) {
    LineText& text = *s.current;
    const int x = s.cursor_column;
    const char c = static_cast<char>(ch);
    if (length_of(text) + 1 < x) {
        forget_blank_free(s);  // the padding is blanks
        pad_to(text, x);
    }
    if (length_of(text) + 1 == x) {
        text.push_back(c);
        note_typed(s, x, c, true);
    } else if (s.insert_mode) {
        text.insert(index_of(x), 1, c);
        note_typed(s, x, c, true);
    } else {
        text[index_of(x)] = c;
        note_typed(s, x, c, false);
    }
    ++s.cursor_column;
    s.changed = true;
    s.redraw |= redraw::line;
    if (s.cursor_column > right_margin + 2) wrap_word(s);
}

void wrap_word(EditorState& s) {
    const LineText& text = *s.current;
    // The word is the one the character just typed belongs to.
    const int typed_at = s.cursor_column - 1;
    if (s.blank_free_line == s.current && s.blank_free_to >= typed_at) return;
    const int blank = last_blank_up_to(text, typed_at);
    // A word with no blank before it is never split: it stays whole and the
    // view scrolls along it.
    if (blank == 0) {
        s.blank_free_line = s.current;
        s.blank_free_to = std::min(typed_at, length_of(text));
        return;
    }
    const int steps = s.cursor_column - blank;
    s.cursor_column = blank + 1;
    split_line(s);
    s.cursor_column = left_margin + steps - 1;
}

void split_line(EditorState& s) {
    forget_blank_free(s);
    LineText& text = *s.current;
    // The new line first: when there is no memory for it, nothing is lost.
    const LineNode added =
        s.lines.insert(std::next(s.current), LineText(from_column(text, s.cursor_column)));
    if (!added->empty()) text.resize(index_of(s.cursor_column));
    s.current = added;
    ++s.line_count;
    ++s.cursor_line;
    s.cursor_column = left_margin;
    s.changed = true;
    s.redraw |= redraw::text;
}

void join_with_previous(EditorState& s) {
    forget_blank_free(s);
    if (s.cursor_line <= 1) return;
    const LineNode previous = std::prev(s.current);
    s.cursor_column = length_of(*previous) + 1;
    previous->append(*s.current);
    s.lines.erase(s.current);
    s.current = previous;
    --s.cursor_line;
    --s.line_count;
    s.changed = true;
    s.redraw |= redraw::text;
}

void delete_character(EditorState& s) {
    forget_blank_free(s);
    LineText& text = *s.current;
    if (s.cursor_column <= length_of(text)) {
        text.erase(index_of(s.cursor_column), 1);
        s.changed = true;
    }
    s.redraw |= redraw::line;
}

void delete_word(EditorState& s) {
    forget_blank_free(s);
    LineText& text = *s.current;
    int column = s.cursor_column;
    while (column > 0 && !blank_at(text, column))
        --column;
    if (column == 0) column = 1;
    int i = column + 1;
    while (!blank_at(text, i) && i < length_of(text))
        ++i;
    std::string kept;
    if (column > 1) kept = from_column(text, 1).substr(0, static_cast<std::size_t>(column));
    kept += from_column(text, i + 1);
    if (kept != text) s.changed = true;
    text = std::move(kept);
    s.cursor_column = column;
    s.redraw |= redraw::all;
}

void delete_to_end(EditorState& s) {
    forget_blank_free(s);
    LineText& text = *s.current;
    const int x = s.cursor_column;
    if (length_of(text) > x - 1) {
        text.resize(index_of(x));
        s.changed = true;
    }
    if (x > 1) --s.cursor_column;
    s.redraw |= redraw::all;
}

void blank_to_cursor(EditorState& s) {
    forget_blank_free(s);
    LineText& text = *s.current;
    const int x = s.cursor_column;
    if (x > 1) {
        pad_to(text, x + 1);
        const std::size_t n = std::min(static_cast<std::size_t>(x), text.size());
        std::fill_n(text.begin(), n, ' ');
        s.changed = true;
    }
    ++s.cursor_column;
    s.redraw |= redraw::all;
}

void insert_text(EditorState& s, std::string_view cells) {
    forget_blank_free(s);
    LineText& text = *s.current;
    const int x = s.cursor_column;
    const std::size_t at = std::min(index_of(x), text.size());
    const std::size_t first_end = std::min(cells.find(line_end), cells.size());
    // Everything is made before the text changes: when memory runs out on
    // the way, the text stays as it was.
    LineText head(text, 0, at);
    head.resize(std::max(head.size(), index_of(x)), ' ');
    head.append(cells.substr(0, first_end));
    if (first_end == cells.size()) {
        const int end_column = static_cast<int>(head.size()) + 1;
        head.append(text, at);
        text = std::move(head);
        s.cursor_column = end_column;
        s.changed = true;
        s.redraw |= redraw::line;
        return;
    }
    Lines added;
    std::size_t from = first_end + 1;
    for (;;) {
        const std::size_t end = std::min(cells.find(line_end, from), cells.size());
        added.emplace_back(cells.substr(from, end - from));
        if (end == cells.size()) break;
        from = end + 1;
    }
    const int end_column = length_of(added.back()) + 1;
    added.back().append(text, at);
    const int more = static_cast<int>(added.size());
    text = std::move(head);
    const LineNode last = std::prev(added.end());
    s.lines.splice(std::next(s.current), added);
    s.current = last;
    s.line_count += more;
    s.cursor_line += more;
    s.cursor_column = end_column;
    s.changed = true;
    s.redraw |= redraw::text;
}

}  // namespace editor
