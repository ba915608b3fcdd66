#pragma once
// The PC text screen: 80 columns by 25 rows of code page 437 characters,
// each with an attribute byte (foreground + 16 x background). On a taller
// terminal the screen has more rows, which the screens that can show more
// (the key lists) use; every other screen stays in the first 25.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
// The most rows the screen takes from a taller terminal.
constexpr int max_screen_rows = 200;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The cells of the screen, row after row, 80 to a row.
class CellGrid {
  public:
    CellGrid() : CellGrid(screen_rows) {}
    explicit CellGrid(int rows)
        : rows_(rows), cells_(static_cast<std::size_t>(screen_columns * rows)) {}

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] std::size_t size() const { return cells_.size(); }
    Cell& operator[](std::size_t i) { return cells_[i]; }
    const Cell& operator[](std::size_t i) const { return cells_[i]; }
    auto begin() { return cells_.begin(); }
    auto end() { return cells_.end(); }
    [[nodiscard]] auto begin() const { return cells_.begin(); }
    [[nodiscard]] auto end() const { return cells_.end(); }
    void fill(const Cell& c) { cells_.assign(cells_.size(), c); }
    // Keeps the rows that fit; new rows are blank.
    void set_rows(int rows) {
        rows_ = rows;
        cells_.resize(static_cast<std::size_t>(screen_columns * rows));
    }
    friend bool operator==(const CellGrid&, const CellGrid&) = default;

  private:
    int rows_;
    std::vector<Cell> cells_;
};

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
