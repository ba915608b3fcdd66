#pragma once
// The drawing primitives: 1-based columns 1..80 and rows 1..25, colours
// 0..15. They write straight into the screen's cells and do not clip at the
// right edge: a text past column 80 goes on at column 1 of the next row.

#include <cstdint>
#include <string_view>

namespace screen {

void put_text(int col, int row, int fg, int bg, std::string_view text);
// At column 40 - (length div 2).
void put_centered(int row, int fg, int bg, std::string_view text);
// Centred in the span col1..col2 when shorter than it, else from col1.
void put_between(int col1, int col2, int row, int fg, int bg, std::string_view text);

// Frame styles: 0 blanks, 1 single, 2 double, 3 double verticals, 4 double
// horizontals; any other value n draws character n all round.
void draw_frame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// A frame with its inside blanked in the same colours.
void draw_box(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// Blanks in fg on bg (x2 taken as 80 when larger).
void clear_area(int x1, int y1, int x2, int y2, int fg, int bg);
void clear_row(int row, int fg, int bg);
// New attribute, characters unchanged.
void recolor_area(int x1, int y1, int x2, int y2, int fg, int bg);
void fill_area(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t ch);
// Blanks the whole screen in the current text attribute; cursor to (1, 1).
void clear_screen();

// One cell, for widgets that draw single characters.
void put_char(int col, int row, int fg, int bg, std::uint8_t ch);

}  // namespace screen
