/*
 * Draws text, frames, boxes and filled areas into the headless console's 80 by 25 grid and reads
 * cells back to check character and attribute. Coordinates are column first, then row, both from
 * 1. An attribute byte holds the background in its high half and the foreground in its low half.
 * Several tests first fill the grid with dots, so that a stray write shows up.
 */
#include "screen/primitives.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "screen/display.hpp"
#include "screen/prepare_display.hpp"
#include "support/headless.hpp"

namespace {

using velkor_test::HeadlessTest;
using namespace screen;

class PrimitivesTest : public HeadlessTest {};

TEST_F(PrimitivesTest, PutTextWritesCharactersAndAttribute) {
    put_text(5, 3, colour::yellow, colour::blue, "Hello");
    EXPECT_EQ(text_at(5, 3, 5), "Hello");
    EXPECT_TRUE(area_has_attr(5, 3, 9, 3, 0x1E));
    EXPECT_EQ(char_at(10, 3), ' ');
    EXPECT_EQ(attr_at(10, 3), 0x07);
}

TEST_F(PrimitivesTest, TextPastColumn80GoesOnAtTheNextRow) {
    put_text(78, 4, 7, 0, "abcde");
    EXPECT_EQ(text_at(78, 4, 3), "abc");
    EXPECT_EQ(text_at(1, 5, 2), "de");
    // Row 25 has no next row: the rest is dropped.
    put_text(79, 25, 7, 0, "xyz");
    EXPECT_EQ(text_at(79, 25, 2), "xy");
}

TEST_F(PrimitivesTest, AtMostEightyCharactersAreDrawn) {
    // The limit applies before any wrapping: of 100 letters the last 20 are dropped and do not run
    // on into row 3.
    put_text(1, 2, 7, 0, std::string(100, 'q'));
    EXPECT_EQ(row_text(2), std::string(80, 'q'));
    EXPECT_EQ(char_at(1, 3), ' ');
}

TEST_F(PrimitivesTest, CentredAndBetweenColumns) {
    struct Case {
        int length;
        int centred_col;
        int between_col;  // put_between(10, 70, ...)
    };
    // The start is 40 minus half the length, rounded down: 19 gives 40 - 9 = 31. Length 70 gives
    // 5, which put_centered uses, while put_between holds the text at its left limit, column 10.
    for (const Case c : {Case{0, 40, 40}, Case{1, 40, 40}, Case{2, 39, 39}, Case{19, 31, 31},
                         Case{60, 10, 10}, Case{61, 10, 10}, Case{70, 5, 10}}) {
        platform::cells().fill(platform::Cell{});
        const std::string text(static_cast<std::size_t>(c.length), 'x');
        put_centered(2, 7, 0, text);
        put_between(10, 70, 3, 7, 0, text);
        // Empty text leaves no cell to look for; this case only shows that both calls accept it.
        if (c.length == 0) continue;
        EXPECT_EQ(char_at(c.centred_col, 2), 'x') << c.length;
        EXPECT_EQ(char_at(c.centred_col - 1, 2), ' ') << c.length;
        EXPECT_EQ(char_at(c.between_col, 3), 'x') << c.length;
        if (c.between_col > 1) {
            EXPECT_EQ(char_at(c.between_col - 1, 3), ' ') << c.length;
        }
    }
}

TEST_F(PrimitivesTest, FrameStyles) {
    struct Case {
        int style;
        std::uint8_t tl, tr, bl, br, h, v;
    };
    // Styles 0 to 4 pick a set of frame characters; 177 is none of these and is itself drawn as
    // every corner and edge.
    for (const Case c :
         {Case{0, 32, 32, 32, 32, 32, 32}, Case{1, 218, 191, 192, 217, 196, 179},
          Case{2, 201, 187, 200, 188, 205, 186}, Case{3, 214, 183, 211, 189, 196, 186},
          Case{4, 213, 184, 212, 190, 205, 179}, Case{177, 177, 177, 177, 177, 177, 177}}) {
        platform::cells().fill(platform::Cell{'.', 0x07});
        draw_frame(3, 2, 8, 6, colour::light_red, colour::blue, c.style);
        EXPECT_EQ(char_at(3, 2), c.tl) << c.style;
        EXPECT_EQ(char_at(8, 2), c.tr) << c.style;
        EXPECT_EQ(char_at(3, 6), c.bl) << c.style;
        EXPECT_EQ(char_at(8, 6), c.br) << c.style;
        EXPECT_EQ(char_at(4, 2), c.h) << c.style;
        EXPECT_EQ(char_at(7, 6), c.h) << c.style;
        EXPECT_EQ(char_at(3, 3), c.v) << c.style;
        EXPECT_EQ(char_at(8, 5), c.v) << c.style;
        EXPECT_EQ(attr_at(8, 6), 0x1C) << c.style;
        EXPECT_EQ(char_at(5, 4), '.') << "the interior is not touched";
        EXPECT_EQ(char_at(9, 2), '.');
    }
}

TEST_F(PrimitivesTest, BoxClearsItsInside) {
    platform::cells().fill(platform::Cell{'.', 0x07});
    draw_box(10, 7, 70, 20, colour::black, colour::magenta, 1);
    EXPECT_EQ(char_at(10, 7), 218);
    EXPECT_TRUE(area_has_attr(10, 7, 70, 20, 0x50));
    EXPECT_EQ(text_at(11, 8, 59), std::string(59, ' '));
    EXPECT_EQ(char_at(71, 8), '.');
}

TEST_F(PrimitivesTest, AreasAndRows) {
    platform::cells().fill(platform::Cell{'.', 0x07});
    // Were 90 not cut, a write running on past column 80 would blank the start of the next row,
    // which the dots at column 1 rule out.
    clear_area(75, 2, 90, 3, 7, 1);  // x2 past 80 is taken as 80
    EXPECT_EQ(text_at(75, 2, 6), "      ");
    EXPECT_EQ(char_at(1, 3), '.');
    EXPECT_EQ(char_at(1, 4), '.');
    fill_area(2, 5, 3, 6, 15, 4, 254);
    EXPECT_EQ(char_at(3, 6), 254);
    EXPECT_EQ(attr_at(2, 5), 0x4F);
    // Only the attribute changes: foreground 1 on background 2 gives 0x21, while character 254
    // stays.
    recolor_area(2, 5, 2, 5, 1, 2);
    EXPECT_EQ(char_at(2, 5), 254);
    EXPECT_EQ(attr_at(2, 5), 0x21);
    clear_row(24, 11, 0);
    EXPECT_EQ(row_text(24), std::string(80, ' '));
    EXPECT_TRUE(area_has_attr(1, 24, 80, 24, 0x0B));
}

TEST_F(PrimitivesTest, ClearScreenUsesTheTextAttributeAndHomesTheCursor) {
    prepare_display();
    set_text_colour(colour::yellow);
    platform::cursor().col = 30;
    clear_screen();
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x0E));
    EXPECT_EQ(platform::cursor().col, 1);
    EXPECT_EQ(platform::cursor().row, 1);
    // The text colour is a setting that outlasts the call, so yellow is not left behind.
    set_text_colour(colour::light_grey);
}

}  // namespace
