/*
 * Runs the environment error screen on the headless terminal and checks what it drew, what it left
 * behind and which input it took. The screen is cleared before the call returns, so the drawing
 * can't be read from the live cells. The tests copy term().presented into platform::cells()
 * instead, and the text and attribute helpers then read that picture.
 */
#include "screen/environment_error.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "screen/prepare_display.hpp"
#include "support/headless.hpp"

namespace {

using velkor_test::HeadlessTest;

class EnvironmentErrorTest : public HeadlessTest {};

TEST_F(EnvironmentErrorTest, KindsShowTheirHeadingAndLinesThenClear) {
    struct Case {
        std::uint8_t kind;
        std::string heading;
        int col, row;
        std::string line;
    };
    const Case cases[] = {
        {1, "PGP Environment Variable Error", 7, 9,
         "               export PGPPATH=[pathname]"},
        {1, "PGP Environment Variable Error", 7, 21,
         "which should also be set for complete optimization of PGP."},
        {2, "PGP Key Data Gathering Error", 9, 9,
         "  o  You did not set up the \"velkorkeyfile\" variable correctly."},
        {2, "PGP Key Data Gathering Error", 9, 22, "order to use Velkor's Key Management Screen."},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, so the loop calls it again to give each case its
        // own start.
        SetUp();
        screen::prepare_display();
        term().set_mouse(true);
        term().push_mouse(40, 2, true, false, 0, 10);  // mouse actions do not count
        term().push_char('k', 10);
        screen::environment_error(c.kind);
        // This copy is taken before the presented picture overwrites the cells, because the checks
        // for the cleared screen need it.
        platform::CellGrid after = platform::cells_view();
        platform::cells() = term().presented;  // the screen while it waited
        EXPECT_EQ(char_at(1, 1), 218);
        EXPECT_EQ(char_at(80, 25), 217);
        EXPECT_EQ(attr_at(1, 1), 0x50);
        // The heading is centred on column 40: 30 characters start at column 25, 28 at column 26.
        const int heading_col = 40 - static_cast<int>(c.heading.size()) / 2;
        EXPECT_EQ(text_at(heading_col, 3, static_cast<int>(c.heading.size())), c.heading);
        EXPECT_EQ(attr_at(heading_col, 3), 0x5F);
        EXPECT_EQ(text_at(c.col, c.row, static_cast<int>(c.line.size())), c.line);
        EXPECT_EQ(attr_at(c.col + 20, c.row), 0x5E);
        platform::cells() = after;
        EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
        EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
        // An empty script shows that the mouse action was consumed without ending the wait and
        // that the key ended it.
        EXPECT_EQ(term().scripted_left(), 0u);
    }
}

TEST_F(EnvironmentErrorTest, AReasonStandsOnTheLastRowInsideTheFrame) {
    struct Case {
        std::string reason;
        std::string shown;
    };
    const Case cases[] = {
        {"Reason: \"pgp -kc\" ended with exit code 3 (OUTPUT.2).",
         "Reason: \"pgp -kc\" ended with exit code 3 (OUTPUT.2)."},
        {std::string(90, 'r'), std::string(76, 'r')},  // cut to fit inside the frame
    };
    for (const Case& c : cases) {
        SetUp();
        screen::prepare_display();
        term().push_char('k', 10);
        screen::environment_error(2, c.reason);
        platform::cells() = term().presented;
        // For the cut reason this is 40 - 76 / 2 = 2, the first column inside the frame.
        const int col = 40 - static_cast<int>(c.shown.size()) / 2;
        EXPECT_EQ(text_at(col, 24, static_cast<int>(c.shown.size())), c.shown);
        EXPECT_EQ(attr_at(col, 24), 0x5F);
        EXPECT_EQ(char_at(1, 24), 179);  // the frame stays whole
        EXPECT_EQ(char_at(80, 24), 179);
        EXPECT_EQ(text_at(9, 22, 10), "order to u");
    }
    // Without one the row stays blank.
    SetUp();
    screen::prepare_display();
    term().push_char('k', 10);
    screen::environment_error(2);
    platform::cells() = term().presented;
    // 78 cells from column 2 are the whole row between the two frame columns.
    EXPECT_EQ(text_at(2, 24, 78), std::string(78, ' '));
}

}  // namespace
