/*
 * Checks the title screen cell by cell on a headless terminal, then runs the program from start to
 * exit. Keys are queued before the call that reads them, so their order follows the screens that
 * come up. HeadlessTest supplies the terminal and the cell readers, which count columns and rows
 * from 1.
 */
#include <gtest/gtest.h>

#include "app/startup.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using velkor_test::HeadlessTest;

class TitleScreenTest : public HeadlessTest {};

TEST_F(TitleScreenTest, TextsRowsAndColours) {
    app::prepare();
    term().push_char(' ');
    app::show_title_screen();
    EXPECT_EQ(char_at(5, 2), 218);
    EXPECT_EQ(char_at(75, 24), 217);
    EXPECT_EQ(attr_at(5, 2), 0x0E);
    struct Row {
        int row;
        std::uint8_t attr;
        std::string text;  // empty: only the attribute of the centred text is checked
    };
    const Row rows[] = {
        {6, 0x0E, "-=  V E L K O R  =-"},
        {8, 0x0C, std::string(50, '\xC4')},
        {9, 0x0B, "An interactive front-end for Pretty Good Privacy"},
        {13, 0x03, ""},
        {14, 0x03, ""},
        {17, 0x0E, "Velkor v 3.2a \xFE July 1994"},
        {20, 0x07, ""},
        {21, 0x07, ""},
    };
    for (const Row& r : rows) {
        const std::string line = row_text(r.row);
        // String index 5 is screen column 6 and index 73 is column 74, so the search stays inside
        // the box edges at columns 5 and 75.
        const auto first = line.find_first_not_of(' ', 5);
        ASSERT_NE(first, std::string::npos) << r.row;
        const auto last = line.find_last_not_of(' ', 73);
        const std::string text = line.substr(first, last - first + 1);
        const int length = static_cast<int>(text.size());
        EXPECT_LE(length, 69) << r.row;
        // The 50-cell line must start at column 40 - 25 = 15, the 19-cell heading at 40 - 9 = 31.
        EXPECT_EQ(static_cast<int>(first) + 1, 40 - length / 2) << "centred, row " << r.row;
        EXPECT_EQ(attr_at(static_cast<int>(first) + 1, r.row), r.attr) << r.row;
        if (!r.text.empty()) {
            EXPECT_EQ(text, r.text);
        }
    }
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
}

TEST_F(TitleScreenTest, InteractiveRunEndsWithTheStartupScreen) {
    velkor_test::TempDir home;
    home.write("pubring.pgp", "");
    velkor_test::ScopedEnv pgppath("PGPPATH", home.str().c_str());
    velkor_test::ScopedEnv path("PATH", home.str().c_str());  // no pgp to be found
    term().push_char('x');                 // the title screen
    term().push_char('x');                 // the box that says so
    term().push_char(screen::key::esc);    // the main menu: to Quit
    term().push_char(screen::key::enter);  // and out
    // Two arguments still lead to the title screen and the menu, unlike a single file name.
    EXPECT_EQ(app::velkor_main({"one", "two"}), 0);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    // Row 6 held the heading, so a blank row shows that the title is gone.
    EXPECT_EQ(row_text(6), std::string(80, ' '));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
}

}  // namespace
