#pragma once
// Golden screens: what a screen shows, kept as data in tests/golden/<name>.screen
// (keys in; 80x25 characters and colours out), so that a test never takes
// its expected texts from the screen's own code. A file reads:
//
//   # what the screen is, and who uses the file
//   keys: F1 Down x          key names (see key_codes) or single characters
//   text:
//   |...80 characters...|    25 rows, CP437 shown as Unicode
//   colours: a=07 b=5E ...   the legend: a letter for each attribute byte
//   |...80 letters...|       25 rows
//
// VELKOR_GOLDEN_WRITE=1 rewrites the text and colours of every golden file a
// test compares with from what the screen shows (the comment and the keys
// stay): for a wanted change of a screen, whose diff is then read.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_backend.hpp"

namespace velkor_test {

// The character (CP437) and attribute of the 1-based cell (col, row).
struct GoldenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
};
using CellAt = std::function<GoldenCell(int col, int row)>;

// The key codes (as read_key delivers them) of a golden file's keys line.
std::vector<std::uint8_t> golden_keys(std::string_view name);

// Empty when the cells equal the golden file; otherwise the rows that
// differ, wanted and shown. Under VELKOR_GOLDEN_WRITE=1 it writes the file
// from the cells and returns empty.
std::string golden_difference(std::string_view name, const CellAt& cell);

// Scripts the file's keys into the headless console, runs the screen until
// it returns or the keys run out, and compares the console's cells with
// the file (a GoogleTest failure naming the rows that differ).
void expect_golden_screen(platform::HeadlessBackend& term, std::string_view name,
                          const std::function<void()>& show);

}  // namespace velkor_test
