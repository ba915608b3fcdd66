#pragma once
// A GoogleTest fixture that runs the program's screens on the headless
// console: scripted keys in, cells out.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/cells.hpp"
#include "platform/headless_backend.hpp"

namespace velkor_test {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    platform::HeadlessBackend& term() { return *term_; }

    // The characters of columns col1..col2 of a row, as the screen holds them.
    static std::string text_at(int col, int row, int length);
    static std::string row_text(int row) { return text_at(1, row, platform::screen_columns); }
    static std::uint8_t char_at(int col, int row);
    static std::uint8_t attr_at(int col, int row);
    static int fg_at(int col, int row) { return attr_at(col, row) & 0x0F; }
    static int bg_at(int col, int row) { return attr_at(col, row) >> 4; }
    // True when every cell of the rectangle has this attribute.
    static bool area_has_attr(int x1, int y1, int x2, int y2, std::uint8_t attr);
    // A printable dump of the whole screen, for failure messages.
    static std::string dump();

  private:
    platform::HeadlessBackend* term_ = nullptr;
};

}  // namespace velkor_test
