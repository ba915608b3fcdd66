/*
 * Draws the editor and keeps its view on the cursor. The view is top_line and left_column, and
 * text positions become screen cells relative to them. Operations set bits in redraw, which
 * draw_requested takes and clears, while place_cursor clamps the cursor, scrolls, and draws at
 * once when the view moves. The page moves shift view and cursor together and leave the drawing to
 * the redraw bits.
 */
#include "editor/editor_screen.hpp"

#include <algorithm>
#include <string>

#include "screen/cursor.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"

namespace editor {
namespace {

constexpr int columns = 80;
constexpr std::uint8_t margin_mark_attribute = 0x17;  // light grey on blue
constexpr std::uint8_t right_triangle = 16, left_triangle = 17;
// One less than the 23 text rows, so a full page move keeps one line of the old view on screen.
constexpr int page = 22;
// The title line's fields: the file name stands from column 33 to 69.
constexpr int name_column = 33, indicator_column = 70;
constexpr std::size_t name_room = indicator_column - name_column;

// Inserts the text at the 1-based column, shifting what follows to the
// right and cutting the line back to 80 characters.
void insert_at(std::string& line, int column, std::string_view text) {
    line.insert(static_cast<std::size_t>(column - 1), text);
    line.resize(columns);
}

int last_view_top(const EditorState& s) {
    return s.top_line + text_rows - 1;
}

}  // namespace

void write_direct(std::string_view text, int row, int col, std::uint8_t attribute) {
    // The low four bits are the foreground, the rest the background: 0x1E is 14 on 1.
    screen::put_text(col, row, attribute & 0x0F, attribute >> 4, text);
}

std::string title_name(std::string_view name) {
    if (name.size() <= name_room) return std::string(name);
    // A name of 40 cells keeps its last 34 behind the dots, 37 in all.
    return "..." + std::string(name.substr(name.size() - (name_room - 3)));
}

void draw_title_line(const EditorState& s) {
    std::string line(columns, ' ');
    // Fields go in from left to right: each insertion shifts what stands right of it, so a later
    // field cannot move an earlier one.
    insert_at(line, 1, "Velkor Editor v 1.0a");
    insert_at(line, 26, " File:");
    insert_at(line, name_column, title_name(s.shown_name.view()));
    insert_at(line, indicator_column, s.insert_mode ? "Ins    " : "Ovr       ");
    write_direct(line, 1, 1, s.attribute);
    draw_ruler(s);
}

void draw_ruler(const EditorState& s) {
    std::string ruler(columns, ' ');
    // Cell i stands for text column i + left_column - 1. With left_column 11, cell 10 is column 20
    // and gets (10 + 11) / 10 = 2; column 100 gets 0. The loop ends at 79, so cell 80 stays blank.
    for (int i = 1; i < columns; ++i) {
        char c = '-';
        if (i % 10 == 0)
            c = static_cast<char>('0' + ((i + s.left_column) / 10) % 10);
        else if (i % 5 == 0)
            c = '+';
        ruler[static_cast<std::size_t>(i - 1)] = c;
    }
    write_direct(ruler, 2, 1, s.attribute);
    if (left_margin >= s.left_column)
        screen::put_char(left_margin - s.left_column + 1, 2, margin_mark_attribute & 0x0F,
                         margin_mark_attribute >> 4, right_triangle);
    if (right_margin >= s.left_column)
        screen::put_char(right_margin - s.left_column + 1, 2, margin_mark_attribute & 0x0F,
                         margin_mark_attribute >> 4, left_triangle);
}

void draw_text_line(const EditorState& s, const LineText& line, int row) {
    std::string cells;
    const auto from = static_cast<std::size_t>(s.left_column - 1);
    // substr throws when the start is past the end, so a line that ends left of the view skips it
    // and shows blank.
    if (from < line.size()) cells = std::string_view(line).substr(from, columns);
    cells.resize(columns, ' ');
    cells.back() = ' ';  // screen column 80 stays blank
    write_direct(cells, row, 1, s.attribute);
}

void redraw_text(EditorState& s) {
    LineNode node = node_of_line(s, s.top_line);
    const LineNode spare = s.spare_line();
    for (int row = first_text_row; row < first_text_row + text_rows; ++row) {
        draw_text_line(s, *node, row);
        // Stays on the empty spare line once reached, so the remaining rows come out blank and the
        // iterator never passes the end.
        if (node != spare) ++node;
    }
}

void draw_requested(EditorState& s) {
    const unsigned what = s.redraw;
    s.redraw = 0;
    if ((what & redraw::title) != 0) draw_title_line(s);
    if ((what & redraw::text) != 0) {
        redraw_text(s);
    } else if ((what & redraw::line) != 0) {
        const int row = s.cursor_line - s.top_line + first_text_row;
        if (row >= first_text_row && row < first_text_row + text_rows)
            draw_text_line(s, *s.current, row);
    }
}

void place_cursor(EditorState& s) {
    if (s.cursor_line < 1) {
        s.cursor_line = 1;
        s.current = s.first_line();
    } else if (s.cursor_line > s.line_count) {
        s.cursor_line = s.line_count;
        s.current = std::prev(s.spare_line());
    }
    // The length must be fresh before the clamp, as max_column depends on it.
    s.current_length = static_cast<int>(s.current->size());
    s.cursor_column = std::clamp(s.cursor_column, 1, max_column(s.current_length));

    const int old_left = s.left_column;
    const int old_top = s.top_line;
    // Integer division keeps left_column at 1, 11, 21 and so on. From left_column 1, column 79
    // gives 70 - 59 = 11; going back from there to column 10 gives 1.
    if (s.cursor_column > s.left_column + 77)
        s.left_column = (s.cursor_column / 10) * 10 - 59;
    if (s.cursor_column < s.left_column) s.left_column = ((s.cursor_column - 10) / 10) * 10 + 1;
    if (s.cursor_line < s.top_line) s.top_line = s.cursor_line;
    if (s.cursor_line > last_view_top(s)) s.top_line = s.cursor_line - (text_rows - 1);
    if (s.left_column != old_left || s.top_line != old_top) {
        draw_ruler(s);
        redraw_text(s);
    }
    screen::move_cursor(s.cursor_column - s.left_column + 1,
                        s.cursor_line - s.top_line + first_text_row);
}

void page_up(EditorState& s) {
    if (s.top_line > page) {
        s.top_line -= page;
        set_cursor(s, s.cursor_line - page, s.cursor_column);
    } else {
        // The cursor moves up by as much as the view will, so it keeps its row; this needs the old
        // top_line.
        set_cursor(s, s.cursor_line - (s.top_line - 1), s.cursor_column);
        s.top_line = 1;
    }
    s.redraw |= redraw::text;
}

void page_down(EditorState& s) {
    if (s.line_count - 2 * page >= s.top_line) {
        s.top_line += page;
        set_cursor(s, s.cursor_line + page, s.cursor_column);
    } else if (s.line_count > page) {
        set_cursor(s, s.cursor_line + (s.line_count - page) - s.top_line, s.cursor_column);
        s.top_line = s.line_count - page;
    }
    s.redraw |= redraw::text;
}

void first_line(EditorState& s) {
    set_cursor(s, 1, s.cursor_column);
    s.top_line = 1;
    s.redraw |= redraw::text;
}

void last_line(EditorState& s) {
    set_cursor(s, s.line_count, s.cursor_column);
    s.top_line = std::max(s.line_count - page, 1);
    s.redraw |= redraw::text;
}

void editor_help() {
    screen::hide_cursor();
    screen::save_screen(1);
    screen::draw_box(5, 3, 76, 24, 0, 5, 1);
    screen::put_between(5, 76, 4, 15, 5, "H E L P");
    // Every key the editor takes.
    constexpr struct {
        std::string_view key, what;
    } keys[] = {
        {"F1 (Alt-1)", "Help"},
        {"Esc", "Quit: save, or go back to the text"},
        {"Arrows, Ctrl-E X S D", "Cursor up, down, left, right"},
        {"Home", "Start of Line"},
        {"End", "End of Line"},
        {"PgUp, PgDn (Ctrl-R C)", "A page up, a page down"},
        {"Ctrl-PgUp, Ctrl-PgDn", "First line, last line"},
        {"Tab, Shift-Tab (Ctrl-O)", "Next, previous tab stop"},
        {"Enter", "Split the line (overwrite: next line)"},
        {"Backspace", "Delete left; at column 1 join the lines"},
        {"Del (Ctrl-G)", "Delete the character"},
        {"Ctrl-Backspace", "Delete the word"},
        {"Ctrl-End", "Delete to the end of the line"},
        {"Ctrl-Home", "Blank the line up to the cursor"},
        {"Ins (Ctrl-V)", "Insert or overwrite"},
        {"Alt-F", "Change Fore Color"},
        {"Alt-B", "Change Back Color"},
        {"Mouse click, paste", "Cursor there; pasted text goes in as it is"},
    };
    // Stepped before each write, so the 18 entries fill rows 6 to 23, above the box's last row,
    // 24.
    int row = 5;
    for (const auto& k : keys) {
        std::string line(k.key);
        line.resize(25, ' ');
        line += k.what;
        screen::put_text(8, ++row, 14, 5, line);
    }
    // The list is long to read: it stays until a key.
    screen::read_key();
    screen::restore_screen(1);
    screen::discard_screen(1);
    screen::normal_cursor();
}

}  // namespace editor
