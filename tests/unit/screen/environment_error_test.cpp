#include "screen/environment_error.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "screen/prepare_display.hpp"
#include "support/golden_screen.hpp"
#include "support/headless.hpp"

namespace {

using velkor_test::HeadlessTest;

class EnvironmentErrorTest : public HeadlessTest {};

// Each kind's screen while it waits is a golden screen (tests/golden/); a
// key, not a mouse action, ends it and clears the screen.
TEST_F(EnvironmentErrorTest, KindsShowTheirGoldenScreenThenClearOnAKey) {
    struct Case {
        std::uint8_t kind;
        const char* golden;
    };
    const Case cases[] = {{1, "environment_error_pgppath"}, {2, "environment_error_key_data"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        SetUp();
        screen::prepare_display();
        velkor_test::expect_golden_screen(term(), c.golden,
                                          [&] { screen::environment_error(c.kind); });
        SetUp();
        screen::prepare_display();
        term().set_mouse(true);
        term().push_mouse(40, 2, true, false, 0, 10);  // mouse actions do not count
        term().push_char('k', 10);
        screen::environment_error(c.kind);
        EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
        EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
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
    EXPECT_EQ(text_at(2, 24, 78), std::string(78, ' '));
}

}  // namespace
