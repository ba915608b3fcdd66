/*
 * Positions given as 1-based columns and rows become indexes into the one shared cell grid, and
 * characters and colours are written there at once. Text, frames and fills all end in write_cell,
 * which drops an index outside the grid. recolor_area makes the same check itself because it must
 * keep the characters, and clear_screen fills the grid directly.
 */
#include "screen/primitives.hpp"

#include <algorithm>
#include <array>

#include "platform/cells.hpp"
#include "platform/console.hpp"
#include "screen/display.hpp"

namespace screen {
namespace {

constexpr int max_drawn = 80;  // a primitive draws at most this many characters

// Writes one cell by its place in screen order; places off the screen are
// left alone.
void write_cell(long index, std::uint8_t ch, std::uint8_t attr) {
    auto& grid = platform::cells();
    if (index < 0 || index >= static_cast<long>(grid.size())) return;
    grid[static_cast<std::size_t>(index)] = platform::Cell{ch, attr};
}

// Column 5 of row 3 gives 2 * 80 + 4 = 164. The column is not checked, so column 81 of row 3 is
// the same cell as column 1 of row 4.
long index_of(int col, int row) {
    return static_cast<long>(row - 1) * platform::screen_columns + (col - 1);
}

struct FrameChars {
    std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

FrameChars frame_chars(int style) {
    switch (style) {
        case 0:
            return {32, 32, 32, 32, 32, 32};
        case 1:
            return {218, 191, 192, 217, 196, 179};
        case 2:
            return {201, 187, 200, 188, 205, 186};
        case 3:
            return {214, 183, 211, 189, 196, 186};
        case 4:
            return {213, 184, 212, 190, 205, 179};
        default: {
            // Only the low eight bits count: style 42 draws asterisks, and style 5 draws character
            // 5.
            const auto c = static_cast<std::uint8_t>(style);
            return {c, c, c, c, c, c};
        }
    }
}

}  // namespace

void put_text(int col, int row, int fg, int bg, std::string_view text) {
    const std::uint8_t attr = platform::attribute(fg, bg);
    const long start = index_of(col, row);
    const std::size_t n = std::min<std::size_t>(text.size(), max_drawn);
    for (std::size_t i = 0; i < n; ++i)
        write_cell(start + static_cast<long>(i), static_cast<std::uint8_t>(text[i]), attr);
}

void put_char(int col, int row, int fg, int bg, std::uint8_t ch) {
    write_cell(index_of(col, row), ch, platform::attribute(fg, bg));
}

// A text of 11 characters starts at column 40 - 5 = 35. Up to 79 characters the start is column 1
// or later.
void put_centered(int row, int fg, int bg, std::string_view text) {
    put_text(40 - static_cast<int>(text.size() / 2), row, fg, bg, text);
}

void put_between(int col1, int col2, int row, int fg, int bg, std::string_view text) {
    const int span = col2 - col1 + 1;
    const int length = static_cast<int>(text.size());
    // In the span 10..70, 61 columns wide, a text of 11 starts at 10 + 50 / 2 = 35. An odd
    // remainder leaves the extra blank on the right. A text longer than the span is not cut and
    // runs on past col2.
    const int col = length < span ? col1 + (span - length) / 2 : col1;
    put_text(col, row, fg, bg, text);
}

void draw_frame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    const FrameChars f = frame_chars(style);
    put_char(x1, y1, fg, bg, f.top_left);
    put_char(x2, y1, fg, bg, f.top_right);
    put_char(x1, y2, fg, bg, f.bottom_left);
    put_char(x2, y2, fg, bg, f.bottom_right);
    // The edges leave out the corners already drawn. A frame only two columns wide skips this
    // loop.
    for (int c = x1 + 1; c <= x2 - 1; ++c) {
        put_char(c, y1, fg, bg, f.horizontal);
        put_char(c, y2, fg, bg, f.horizontal);
    }
    for (int r = y1 + 1; r <= y2 - 1; ++r) {
        put_char(x1, r, fg, bg, f.vertical);
        put_char(x2, r, fg, bg, f.vertical);
    }
}

void draw_box(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    draw_frame(x1, y1, x2, y2, fg, bg, style);
    // The inside excludes the frame, so a box from (10, 7) to (70, 20) blanks columns 11..69 and
    // rows 8..19.
    clear_area(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

// Both ends are included; reversed bounds draw nothing.
void fill_area(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t ch) {
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c)
            put_char(c, r, fg, bg, ch);
}

void clear_area(int x1, int y1, int x2, int y2, int fg, int bg) {
    // Without the limit, columns past 80 would blank the start of the next row.
    fill_area(x1, y1, std::min(x2, platform::screen_columns), y2, fg, bg, ' ');
}

void clear_row(int row, int fg, int bg) {
    fill_area(1, row, platform::screen_columns, row, fg, bg, ' ');
}

void recolor_area(int x1, int y1, int x2, int y2, int fg, int bg) {
    auto& grid = platform::cells();
    const std::uint8_t attr = platform::attribute(fg, bg);
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c) {
            const long i = index_of(c, r);
            if (i >= 0 && i < static_cast<long>(grid.size()))
                grid[static_cast<std::size_t>(i)].attr = attr;
        }
}

void clear_screen() {
    platform::cells().fill(platform::Cell{' ', text_attribute()});
    // Only the position changes; the cursor keeps its shape.
    platform::cursor().col = 1;
    platform::cursor().row = 1;
}

}  // namespace screen
