#pragma once
// The PC text screen: 80 columns by 25 rows of code page 437 characters,
// each with an attribute byte (foreground + 16 x background).

#include <array>
#include <cstdint>

namespace platform {

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

using CellGrid = std::array<Cell, static_cast<std::size_t>(screen_columns* screen_rows)>;

// Index of the 1-based cell (col, row) in a CellGrid.
constexpr std::size_t cell_index(int col, int row) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (col - 1));
}

constexpr std::uint8_t attribute(int fg, int bg) {
    return static_cast<std::uint8_t>((fg & 0x0F) + 16 * (bg & 0x0F));
}

enum class CursorShape : std::uint8_t {
    hidden,     // scan lines 14..0
    underline,  // scan lines 6..7
    block,      // the larger cursor of insert mode
    startup,    // whatever the terminal showed when the program started
};

struct CursorState {
    int col = 1;  // 1-based
    int row = 1;
    CursorShape shape = CursorShape::startup;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

}  // namespace platform
