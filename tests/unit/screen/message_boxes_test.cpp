/*
 * Runs help_box and error_box on the headless console and checks their layout, their colours and
 * how they close. A box call returns only once a scripted key or the time-out has ended its wait,
 * so the tests look at the drawn box afterwards, in the frame the terminal kept as presented. That
 * frame is copied into the live cells because char_at, text_at and attr_at read from there.
 */
#include "screen/message_boxes.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"
#include "support/headless.hpp"

namespace {

using velkor_test::HeadlessTest;
using namespace screen;

class MessageBoxTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        prepare_display();
        choose_help_colours();
        // Dots on blue, unlike a blank screen, let the later comparison tell a real restore from a
        // mere clear.
        fill_area(1, 1, 80, 25, 7, 1, '.');
        move_cursor(5, 6);
        hide_cursor();
        before_ = platform::cells_view();
    }
    // Checks the screen while the box waits: the first key's arrival is
    // scripted after the box drew, so the presented cells show it.
    const platform::CellGrid& shown() { return term().presented; }
    platform::CellGrid before_{};
};

TEST_F(MessageBoxTest, HelpBoxLayoutColoursAndRestore) {
    term().push_char('x', 1000);
    help_box("Title", "one", "two", "", "four", "", "");
    // While shown (the presented cells of the first wait).
    platform::CellGrid grid = platform::cells_view();
    // The live cells are set aside in grid and put back before the comparison with before_;
    // otherwise that check would see the copied box.
    platform::cells() = shown();
    EXPECT_EQ(char_at(10, 7), 218);
    EXPECT_EQ(char_at(70, 20), 217);
    EXPECT_TRUE(area_has_attr(10, 7, 70, 8, 0x50));
    EXPECT_TRUE(area_has_attr(10, 17, 70, 20, 0x50));
    EXPECT_TRUE(area_has_attr(10, 13, 70, 13, 0x50));
    EXPECT_EQ(text_at(38, 9, 5), "Title");
    EXPECT_EQ(attr_at(38, 9), 0x5F);
    // Lines are centred on column 40, starting at 40 minus half the length, rounded down: three
    // letters give 40 - 1 = 39, the title's five 40 - 2 = 38.
    EXPECT_EQ(text_at(39, 11, 3), "one");
    EXPECT_EQ(attr_at(39, 11), 0x5E);
    EXPECT_EQ(text_at(11, 13, 59), std::string(59, ' '));
    EXPECT_EQ(text_at(38, 14, 4), "four");
    EXPECT_EQ(text_at(11, 16, 59), std::string(59, ' '));
    platform::cells() = grid;
    // Afterwards: the screen as it was, the cursor back where it was, normal shape.
    EXPECT_EQ(platform::cells_view(), before_);
    EXPECT_EQ(platform::cursor().col, 5);
    EXPECT_EQ(platform::cursor().row, 6);
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::underline);
    EXPECT_FALSE(screen_saved(1));
    EXPECT_EQ(term().scripted_left(), 0u) << "the key that closed the box was consumed";
}

TEST_F(MessageBoxTest, HelpBoxClosesByItselfAfter19Point9Seconds) {
    const auto start = platform::now_ms();
    help_box("", "", "", "", "", "", "");
    EXPECT_EQ(platform::now_ms() - start, 19900);
}

TEST_F(MessageBoxTest, HelpTextColoursOnMonochrome) {
    term().set_colour(false);
    // SetUp already chose colours for a colour screen, so both calls are repeated after the switch
    // to monochrome.
    prepare_display();
    choose_help_colours();
    term().push_char('x', 100);
    help_box("T", "line", "", "", "", "", "");
    platform::cells() = shown();
    EXPECT_EQ(attr_at(38, 11), 0x07);
    EXPECT_EQ(attr_at(10, 7), 0x50) << "the box itself stays magenta";
}

TEST_F(MessageBoxTest, ErrorBoxLayoutAndTimeOut) {
    const auto start = platform::now_ms();
    // No key is scripted, so the time-out has to end the box.
    error_box("", "File could not be opened!", "");
    EXPECT_EQ(platform::now_ms() - start, 9900);
    platform::cells() = shown();
    EXPECT_EQ(char_at(10, 14), 192);
    EXPECT_EQ(char_at(70, 7), 191);
    EXPECT_EQ(text_at(28, 11, 25), "File could not be opened!");
    EXPECT_EQ(attr_at(28, 11), 0x5E);
    EXPECT_EQ(text_at(11, 9, 59), std::string(59, ' '));
}

}  // namespace
