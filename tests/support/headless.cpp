/*
 * Gives each test a new scripted console and reads back what was drawn. The cells and cursor
 * belong to the platform, not to the fixture, so SetUp blanks them or a test would start on the
 * screen an earlier one left. The readers look at those shared cells and need no backend.
 */
#include "support/headless.hpp"

#include <memory>

#include "platform/console.hpp"

namespace velkor_test {

void HeadlessTest::SetUp() {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    // Must come before the move below, which leaves backend null; term_ does not own the object.
    term_ = backend.get();
    platform::use_backend(std::move(backend));
    platform::cells().fill(platform::Cell{});
    platform::cursor() = platform::CursorState{};
}

void HeadlessTest::TearDown() {
    term_ = nullptr;
}

std::string HeadlessTest::text_at(int col, int row, int length) {
    std::string s;
    const auto& grid = platform::cells_view();
    for (int i = 0; i < length; ++i) {
        const std::size_t index = platform::cell_index(col, row) + static_cast<std::size_t>(i);
        // Only the first cell is looked up and the rest are counted on from it, so a length too
        // long stops at the grid's end.
        if (index >= grid.size()) break;
        s.push_back(static_cast<char>(grid[index].ch));
    }
    return s;
}

std::uint8_t HeadlessTest::char_at(int col, int row) {
    return platform::cells_view()[platform::cell_index(col, row)].ch;
}

std::uint8_t HeadlessTest::attr_at(int col, int row) {
    return platform::cells_view()[platform::cell_index(col, row)].attr;
}

bool HeadlessTest::area_has_attr(int x1, int y1, int x2, int y2, std::uint8_t attr) {
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c)
            if (attr_at(c, r) != attr) return false;
    return true;
}

std::string HeadlessTest::dump() {
    std::string s;
    for (int r = 1; r <= platform::screen_rows; ++r) {
        for (int c = 1; c <= platform::screen_columns; ++c) {
            const std::uint8_t ch = char_at(c, r);
            s.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : (ch == 0 ? ' ' : '#'));
        }
        s.push_back('\n');
    }
    return s;
}

}  // namespace velkor_test
