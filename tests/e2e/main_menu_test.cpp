// Velkor's environment error and main menu in a real terminal: the error
// screen shown without PGPPATH, the menu box and its colours (on colour
// and, with NO_COLOR, on monochrome), an item's help box, and the end
// through Esc and Enter.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/contains.hpp"
#include "support/golden_screen.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::Cell;
using e2e::Screen;
using e2e::TmuxTerminal;
using velkor_test::contains;

constexpr int black = 0, blue = 1, red = 4, magenta = 5, light_grey = 7, light_red = 12,
              yellow = 14, white = 15;
constexpr int blank = -1;  // any foreground

std::string velkor() {
    return e2e::build_path("src/velkor");
}

// The characters from col1 to col2 of a row (UTF-8), trailing blanks cut.
std::string text_between(const Screen& s, int row, int col1, int col2) {
    std::string text;
    for (int col = col1; col <= col2; ++col) {
        const char32_t ch = s.at(col, row).ch;
        // Everything these screens write between the frames is ASCII.
        text += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Each cell from col1 to col2 of a row has these colours (fg < 0: only the
// background counts, as for blanks).
void expect_colours(const Screen& s, int row, int col1, int col2, int fg, int bg,
                    const std::string& what) {
    for (int col = col1; col <= col2; ++col) {
        if (fg >= 0) {
            EXPECT_EQ(s.at(col, row).fg, fg) << what << " at " << col << "," << row;
        }
        EXPECT_EQ(s.at(col, row).bg, bg) << what << " at " << col << "," << row;
    }
}

// A rectangle's single or double frame: its corners and a cell of each side.
void expect_frame(const Screen& s, int x1, int y1, int x2, int y2, int style, int fg, int bg,
                  const std::string& what) {
    // CP437: top left, top right, bottom left, bottom right, horizontal, vertical.
    const int single[] = {218, 191, 192, 217, 196, 179};
    const int twice[] = {201, 187, 200, 188, 205, 186};
    const int* c = style == 2 ? twice : single;
    const int xm = (x1 + x2) / 2;
    const int ym = (y1 + y2) / 2;
    const struct {
        int col, row, code;
    } cells[] = {{x1, y1, c[0]}, {x2, y1, c[1]}, {x1, y2, c[2]}, {x2, y2, c[3]},
                 {xm, y1, c[4]}, {xm, y2, c[4]}, {x1, ym, c[5]}, {x2, ym, c[5]}};
    for (const auto& cell : cells) {
        const Cell& got = s.at(cell.col, cell.row);
        EXPECT_EQ(got.cp437, cell.code) << what << " at " << cell.col << "," << cell.row;
        EXPECT_EQ(got.fg, fg) << what << " at " << cell.col << "," << cell.row;
        EXPECT_EQ(got.bg, bg) << what << " at " << cell.col << "," << cell.row;
    }
}

// The menu items as the box shows them from column 22: digit, blank, text.
const std::vector<std::string> menu_items = {
    "1   Encrypt a Message", "2   Decrypt a Message/Check Signature",
    "3   Conventionally Encrypt a File", "4   Key Management", "5   Quit"};

// The row (11 to 15) whose marker column shows character 16, or 0.
int highlighted_row(const Screen& s) {
    for (int row = 11; row <= 15; ++row)
        if (s.at(21, row).cp437 == 16) return row;
    return 0;
}

class MainMenu : public ::testing::Test {
  protected:
    // Velkor with a PGP home that holds an empty key ring file, and no PGP
    // program to be found: a box says so, the gathering fails at once, the
    // key lists get their placeholders, and the main menu follows.
    void start(std::vector<std::pair<std::string, std::string>> more_env = {}) {
        const fs::path home = t.dir() / "pgp-home";
        const fs::path no_programs = t.dir() / "bin";
        fs::create_directories(home);
        fs::create_directories(no_programs);
        std::ofstream(home / "pubring.pgp").flush();
        std::vector<std::pair<std::string, std::string>> env = {{"PGPPATH", home.string()},
                                                                {"PATH", no_programs.string()}};
        env.insert(env.end(), more_env.begin(), more_env.end());
        ASSERT_TRUE(t.start({{velkor()}, env}));
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text(11, "No pgp program was found along PATH or in PGPPATH."))
            << t.capture().text();
        t.send_keys({"x"});
        ASSERT_TRUE(menu_shown_with(11)) << t.capture().text();
    }
    // Waits until the menu box stands with the item of this row highlighted.
    bool menu_shown_with(int row) {
        return t.wait_for([row](const Screen& s) {
            return text_between(s, 9, 36, 44) == "Main Menu" && highlighted_row(s) == row;
        });
    }
    // The digit 5 chooses Quit at once.
    void quit() {
        t.send_keys({"5"});
        EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
        EXPECT_EQ(t.stty_after(), t.stty_before());
    }
    TmuxTerminal t;
};

struct Line {
    int row;
    std::string text;
};

TEST(EnvironmentError, WithoutPgppathOrHomeTheErrorScreenShowsAndAKeyGoesOn) {
    // Without PGPPATH and HOME the key ring is /pubring.pgp; when it is
    // missing the key pair offer follows the error screen. (With HOME, PGP's
    // folder is $HOME/.pgp and nothing is said.)
    if (fs::exists("/pubring.pgp")) GTEST_SKIP() << "/pubring.pgp exists on this system";
    TmuxTerminal t;
    const fs::path no_programs = t.dir() / "bin";
    fs::create_directories(no_programs);
    // env -u: PGPPATH and HOME must not come from the environment the tests
    // run in.
    ASSERT_TRUE(t.start({{"/usr/bin/env", "-u", "PGPPATH", "-u", "HOME", velkor()},
                         {{"PATH", no_programs.string()}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(3, "PGP Environment Variable Error", 5000, 25))
        << t.capture().text();
    // Everything is drawn before the program waits for the key.
    ASSERT_TRUE(t.wait_for_text(21, "which should", 5000, 7)) << t.capture().text();
    // The same screen as the headless one: one golden file for both.
    const Screen s = t.capture();
    const std::string difference =
        velkor_test::golden_difference("environment_error_pgppath", [&s](int col, int row) {
            const e2e::Cell& c = s.at(col, row);
            return velkor_test::GoldenCell{static_cast<std::uint8_t>(c.cp437 < 0 ? '?' : c.cp437),
                                           static_cast<std::uint8_t>(c.fg + 16 * c.bg)};
        });
    EXPECT_EQ(difference, "") << s.text();
    EXPECT_FALSE(s.cursor_visible);

    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, " PGP Not Found ")) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "Create Your Key Pair Now? ")) << t.capture().text();
    EXPECT_FALSE(contains(t.capture().text(), "PGP Environment Variable Error"));
    t.send_keys({"n"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_TRUE(t.capture() == t.screen_before()) << t.capture().text();
}

TEST_F(MainMenu, TheBoxStandsWhereAndHowItBelongsOnAColourDisplay) {
    ASSERT_NO_FATAL_FAILURE(start());
    const Screen s = t.capture();
    expect_frame(s, 15, 8, 65, 17, 2, light_red, blue, "menu frame");
    EXPECT_EQ(text_between(s, 9, 16, 64), std::string(20, ' ') + "Main Menu");
    expect_colours(s, 9, 36, 44, white, blue, "title");
    for (int row : {10, 16}) {
        EXPECT_EQ(text_between(s, row, 16, 64), "") << "row " << row;
        expect_colours(s, row, 16, 64, blank, blue, "row " + std::to_string(row));
    }
    for (int i = 0; i < 5; ++i) {
        const int row = 11 + i;
        EXPECT_EQ(text_between(s, row, 22, 64), menu_items[static_cast<std::size_t>(i)])
            << "row " << row;
        if (row == 11) continue;
        expect_colours(s, row, 21, 58, light_grey, blue, "item on row " + std::to_string(row));
    }
    // The highlighted first item and its marker, the right-pointing triangle.
    EXPECT_EQ(s.at(21, 11).ch, U'\u25BA');
    expect_colours(s, 11, 21, 21, light_red, red, "marker");
    expect_colours(s, 11, 22, 58, white, red, "highlighted item");
    EXPECT_EQ(text_between(s, 4, 11, 69), std::string(24, ' ') + "V E L K O R");
    EXPECT_EQ(text_between(s, 24, 1, 80),
              std::string(23, ' ') + "F1 - Help   F2 - View a Text File");
    EXPECT_FALSE(s.cursor_visible);
    quit();
}

TEST_F(MainMenu, NoColorShowsTheMonochromeColours) {
    // Without colours the terminal shows a bright foreground bold and any
    // background but black reversed: white on black is bold alone, light
    // grey on black plain.
    ASSERT_NO_FATAL_FAILURE(start({{"NO_COLOR", "1"}}));
    const Screen s = t.capture();
    struct Expected {
        int col, row;
        bool bold;
        const char* what;
    };
    const Expected cells[] = {
        {15, 8, true, "frame corner"}, {40, 17, true, "frame bottom"}, {65, 12, true, "frame side"},
        {36, 9, true, "title"},        {30, 10, false, "inside"},      {21, 11, true, "marker"},
        {22, 11, true, "highlighted"}, {58, 11, true, "highlighted"},  {22, 12, false, "item 2"},
        {58, 15, false, "item 5"},
    };
    for (const Expected& e : cells) {
        const Cell& c = s.at(e.col, e.row);
        EXPECT_EQ(c.bold, e.bold) << e.what << " at " << e.col << "," << e.row;
        EXPECT_FALSE(c.reverse) << e.what << " at " << e.col << "," << e.row;
        EXPECT_TRUE(c.fg_default && c.bg_default) << e.what << " at " << e.col << "," << e.row;
    }
    EXPECT_EQ(s.at(21, 11).ch, U'\u25BA');
    quit();
}

TEST_F(MainMenu, F1OnItemTwoShowsItsHelpAndTheClosingKeyGoesNoFurther) {
    ASSERT_NO_FATAL_FAILURE(start());
    t.send_keys({"Down"});
    ASSERT_TRUE(menu_shown_with(12)) << t.capture().text();
    t.send_keys({"F1"});
    const std::string title = "Decrypt a Message/Check Signature";
    ASSERT_TRUE(t.wait_for_text(9, title, 5000, 40 - 33 / 2)) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(15, "signature", 5000, 16)) << t.capture().text();
    const Screen s = t.capture();
    expect_frame(s, 10, 7, 70, 20, 1, black, magenta, "help frame");
    expect_colours(s, 9, 24, 24 + 33 - 1, white, magenta, "help title");
    // The six lines centred between columns 10 and 70, the third and the
    // sixth empty.
    const std::vector<Line> lines = {
        {11, "Use this option to decrypt a ciphertext file that"},
        {12, "has been e-mailed or somehow given to you."},
        {13, ""},
        {14, "This option will also check the validity of any"},
        {15, "signature that may be attached to the ciphertext."},
        {16, ""},
    };
    for (const Line& line : lines) {
        const int length = static_cast<int>(line.text.size());
        const int col = 10 + (61 - length) / 2;
        const std::string indent(length > 0 ? static_cast<std::size_t>(col - 11) : 0, ' ');
        EXPECT_EQ(text_between(s, line.row, 11, 69), indent + line.text) << "row " << line.row;
        if (length > 0) {
            expect_colours(s, line.row, col, col + length - 1, yellow, magenta,
                           "row " + std::to_string(line.row));
        } else {
            expect_colours(s, line.row, 11, 69, blank, magenta, "row " + std::to_string(line.row));
        }
    }
    for (int row : {8, 10, 17, 18, 19})
        EXPECT_EQ(text_between(s, row, 11, 69), "") << "row " << row;

    // Down closes the box; had it reached the menu, item 3 would be
    // highlighted and the next F1 would explain that one.
    t.send_keys({"Down"});
    ASSERT_TRUE(menu_shown_with(12)) << t.capture().text();
    EXPECT_EQ(text_between(t.capture(), 11, 22, 64), menu_items[0]);
    t.send_keys({"F1"});
    ASSERT_TRUE(t.wait_for_text(11, "Use this option to decrypt")) << t.capture().text();
    t.send_keys({"Space"});
    ASSERT_TRUE(menu_shown_with(12)) << t.capture().text();
    quit();
}

TEST_F(MainMenu, EscMovesToQuitAndEnterEndsWithTheTerminalGivenBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    t.send_keys({"Escape"});
    // Apart from the Esc, or the two would read as Alt-Enter.
    ASSERT_TRUE(menu_shown_with(15)) << t.capture().text();
    expect_colours(t.capture(), 15, 22, 58, white, red, "highlighted Quit");
    t.send_keys({"Enter"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_EQ(t.capture().text(), t.screen_before().text());
    EXPECT_TRUE(t.capture() == t.screen_before());
}

}  // namespace
