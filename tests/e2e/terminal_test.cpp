// The terminal backend in a real terminal, through the probe program: the
// screen it draws, the keys and mouse it decodes, and the terminal given
// back exactly as found on every way out.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/contains.hpp"
#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

using velkor_test::contains;

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

// The program each test here runs; build_path gets the path as the build tree lays it out, so the
// probe has to be built before these tests run.
std::string probe() {
    return e2e::build_path("tests/e2e/velkor_probe");
}

// GoogleTest makes a new fixture for each test, so every test has a terminal of its own in t. The
// order inside a test matters: start() first, then keys or a signal, then exit_code(), and only
// then expect_given_back(), because modes and screen are final only once the probe has ended.
class Probe : public ::testing::Test {
  protected:
    // Waits for the probe's headline on row 1 before returning, so that a test's first capture
    // shows the drawn screen and its first key reaches a running probe.
    void start(std::vector<std::pair<std::string, std::string>> env = {},
               const std::string& term = "tmux-256color") {
        e2e::StartOptions options;
        options.args = {probe()};
        options.env = std::move(env);
        options.term = term;
        ASSERT_TRUE(t.start(options));
        ASSERT_TRUE(t.wait_for_text(1, "velkor e2e probe")) << t.capture().text();
    }
    // The terminal is as it was before the program: modes and screen.
    void expect_given_back() {
        EXPECT_EQ(t.stty_after(), t.stty_before());
        // The texts are compared on their own first because a mismatch then prints both; the
        // whole-screen comparison below can only report true or false.
        EXPECT_EQ(t.capture().text(), t.screen_before().text());
        EXPECT_TRUE(t.capture() == t.screen_before());
    }
    TmuxTerminal t;
};

TEST_F(Probe, DrawsCellsInTheirColoursAndQuitsCleanly) {
    start();
    const e2e::Screen s = t.capture();
    // at() takes the column first and then the row, both counted from 1, so this is the second
    // cell of the top row.
    EXPECT_EQ(s.at(2, 1).ch, U'v');
    EXPECT_EQ(s.at(2, 1).fg, 14);
    EXPECT_EQ(s.at(2, 1).bg, 1);
    EXPECT_EQ(s.at(20, 1).ch, U'\u25BA');  // CP437 16
    EXPECT_EQ(s.at(22, 1).fg, 12);
    EXPECT_EQ(s.at(1, 2).cp437, 196);
    EXPECT_EQ(s.at(1, 2).fg, 11);
    // The colour samples stand five columns apart: colour 0 in column 1, colour 15 in column 1 + 5
    // * 15 = 76. Row 7 has the foregrounds, row 8 the backgrounds.
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(s.at(1 + 5 * colour, 7).fg, colour) << "foreground " << colour;
        EXPECT_EQ(s.at(1 + 5 * colour, 8).bg, colour) << "background " << colour;
    }
    // Column 69 is index 68 of the string. The 12 letters fill columns 69 to 80, so this also
    // checks the very last cell, where a careless write makes a terminal scroll.
    EXPECT_EQ(s.row_text(25).substr(69 - 1), "bottom-right");
    EXPECT_FALSE(s.cursor_visible);
    EXPECT_TRUE(contains(s.row_text(5), "colour: yes  mouse: yes"));

    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

// In `shown`, "c" precedes a character code (A gives c65) and "s" the number of a key that is no
// plain character (F1 gives s59). "m" precedes a mouse event: column, row, then L or R for a
// button held, nothing for none, or w1 for the wheel.
struct KeyCase {
    std::vector<std::string> keys;  // tmux key names; "hex:" raw bytes
    const char* shown;              // the probe's "last:" text
    int events = 1;                 // the events the keys give
};

// What tmux sends for these keys, as the program sees it.
const std::vector<KeyCase> key_cases = {
    {{"F1"}, "s59"},
    {{"F5"}, "s63"},
    {{"F10"}, "s68"},
    {{"F12"}, "s134"},
    {{"S-F1"}, "s84"},
    {{"C-F5"}, "s98"},
    {{"M-F10"}, "s113"},
    {{"S-F12"}, "s136"},
    {{"Up"}, "s72"},
    {{"C-Up"}, "s141"},
    {{"M-Up"}, "s152"},
    {{"S-Up"}, "s72"},
    {{"Home"}, "s71"},
    {{"End"}, "s79"},
    {{"PPage"}, "s73"},
    {{"C-PPage"}, "s132"},
    {{"NPage"}, "s81"},
    {{"IC"}, "s82"},
    {{"DC"}, "s83"},
    {{"C-DC"}, "s147"},
    {{"C-Left"}, "s115"},
    {{"M-Right"}, "s157"},
    {{"BTab"}, "s15"},
    {{"M-x"}, "s45"},
    {{"M-d"}, "s32"},
    {{"M-1"}, "s59"},  // Alt with a digit is that function key
    {{"M-0"}, "s68"},
    {{"M-Enter"}, "s28"},
    {{"M-BSpace"}, "s14"},
    {{"Escape"}, "c27"},
    {{"BSpace"}, "c8"},
    {{"hex:\x08"}, "c127"},  // Ctrl-Backspace, as tmux 3.4 and later send it
    {{"Enter"}, "c13"},
    {{"Tab"}, "c9"},
    {{"C-c"}, "c3"},
    {{"C-s"}, "c19"},
    {{"C-q"}, "c17"},
    {{"C-v"}, "c22"},
    {{"C-o"}, "c15"},
    // Ctrl-Z stops the program and is no event (in tmux's pane, a process
    // group no shell watches, it goes on at once): the last event stays,
    // and the next case counts one event more only.
    {{"C-z"}, "c15", 0},
    {{"C-\\"}, "c28"},
    {{"C-Space"}, "s3"},
    {{"A"}, "c65"},
    {{"text:\xc3\xa9"}, "c130"},
    {{"text:\xe2\x82\xac"}, "n8364"},  // a character CP437 lacks is told
    {{"paste:ab\ncd\xc3\xa9"}, "P:ab|cd\xc3\xa9"},  // bracketed paste, one event
    {{"hex:\x1b[<0;10;5M"}, "m10,5,L"},
    {{"hex:\x1b[<0;10;5m"}, "m10,5,"},
    {{"hex:\x1b[<2;80;25M"}, "m80,25,R"},
    {{"hex:\x1b[<2;80;25m"}, "m80,25,"},
    {{"hex:\x1b[<35;41;14M"}, "m41,14,"},
    {{"hex:\x1b[<65;40;13M"}, "m40,13,w1"},
    {{"hex:\x1b[<0;3;3M\x1b[<0;3;3m"}, "m3,3,", 2},
};

TEST_F(Probe, DecodesWhatTheTerminalSends) {
    start();
    int events = 0;
    for (const KeyCase& c : key_cases) {
        for (const std::string& k : c.keys) {
            if (k.rfind("hex:", 0) == 0) {
                t.send_bytes(k.substr(4));
            } else if (k.rfind("text:", 0) == 0) {
                t.send_text(k.substr(5));
            } else if (k.rfind("paste:", 0) == 0) {
                t.paste(k.substr(6));
            } else {
                t.send_keys({k});
            }
        }
        events += c.events;
        const std::string want = "last: " + std::string(c.shown);
        EXPECT_TRUE(t.wait_for_text(3, want + " ", 3000, 1)) << c.keys.front() << " shows\n"
                                                             << t.capture().row_text(3);
        EXPECT_TRUE(t.wait_for_text(4, "events: " + std::to_string(events) + " ", 3000, 1))
            << c.keys.front() << ": " << t.capture().row_text(4);
        events = std::stoi(t.capture().row_text(4).substr(8));
    }
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

struct SignalCase {
    int signal;
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints SIGTERM, say, instead of the
    // bytes of the struct.
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }
};

class ProbeKilled : public Probe, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ProbeKilled, GivesTheTerminalBack) {
    start();
    ASSERT_TRUE(t.kill(GetParam().signal));
    // The shell's convention for a program ended by a signal: SIGTERM, 15, gives 143 and SIGHUP,
    // 1, gives 129.
    EXPECT_EQ(t.exit_code(), 128 + GetParam().signal);
    expect_given_back();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProbeKilled,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGSEGV, "SEGV"}, SignalCase{SIGINT, "INT"},
                                           SignalCase{SIGABRT, "ABRT"}, SignalCase{SIGQUIT, "QUIT"},
                                           SignalCase{SIGBUS, "BUS"}, SignalCase{SIGFPE, "FPE"},
                                           SignalCase{SIGILL, "ILL"}),
                         [](const ::testing::TestParamInfo<SignalCase>& p) {
                             // Becomes the end of the test's name, as in
                             // GivesTheTerminalBack/TERM, so the names in the list must be unique
                             // and made of letters, digits or underscores.
                             return std::string(p.param.name);
                         });

TEST_F(Probe, UncaughtExceptionGivesTheTerminalBack) {
    start();
    t.send_keys({"x"});
    // An uncaught exception ends in std::terminate and abort, hence SIGABRT. The message stays on
    // the screen, so only the modes are compared with those before, not the whole screen.
    EXPECT_EQ(t.exit_code(), 128 + SIGABRT);
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.row_text(2).find("velkor: uncaught exception: pr") != std::string::npos;
    })) << t.capture().text();
}

TEST_F(Probe, RuntimeErrorReportsAfterGivingTheTerminalBack) {
    start();
    t.send_keys({"r"});
    // The exit code is the number of the runtime error that the report names.
    EXPECT_EQ(t.exit_code(), 5);
    EXPECT_EQ(t.stty_after(), t.stty_before());
    const e2e::Screen s = t.capture();
    // The report follows the text that was on the screen before.
    EXPECT_EQ(s.row_text(1), t.screen_before().row_text(1));
    EXPECT_TRUE(contains(s.row_text(2), "cursor after it: Runtime error 5")) << s.text();
}

TEST_F(Probe, ChildRunsWithTheTerminalAsFoundOnTheAlternateScreen) {
    // The child is a script of the test's own, run directly by the probe.
    const fs::path child = t.dir() / "child.sh";
    // The modes are written before the text is printed, so once "child output" is on the screen
    // the file is complete. The temporary stream closes at the end of this statement, before
    // anything runs the script.
    std::ofstream(child) << "#!/bin/sh\nstty -a > \"$CHILD_STTY\"\nprintf 'child output'\n";
    // The probe runs the script directly, which needs the execute permission.
    fs::permissions(child, fs::perms::owner_all);
    start({{"VELKOR_PROBE_CHILD", child.string()},
           {"CHILD_STTY", (t.dir() / "stty-child").string()}});
    t.send_keys({"c"});
    ASSERT_TRUE(t.wait_for_text(1, "child output", 5000, 1)) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(2, "child done, press a key", 5000, 1)) << t.capture().text();
    EXPECT_EQ(t.cell(1, 2).fg, 14);
    EXPECT_TRUE(t.capture().cursor_visible);
    // The child saw the modes from before the probe started, not the probe's raw mode.
    EXPECT_EQ(e2e::read_file(t.dir() / "stty-child"), t.stty_before());

    // A key after the child: the screen comes back whole, raw mode too.
    t.send_keys({"a"});
    ASSERT_TRUE(t.wait_for_text(1, "velkor e2e probe")) << t.capture().text();
    // Ctrl-C arriving as character 3 proves raw mode is back; in the modes found at the start the
    // terminal would turn it into SIGINT.
    t.send_keys({"C-c"});
    EXPECT_TRUE(t.wait_for_text(3, "last: c3 ", 3000, 1)) << t.capture().row_text(3);
    EXPECT_EQ(t.capture().row_text(25).substr(0, 11), "bottom-left");
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

// A child that leaves the terminal in disorder (attributes, insert mode, a
// scroll region, the other character set, the cursor elsewhere): the screen
// drawn after it is the screen drawn before it, cell for cell, on a terminal
// that erases in a colour (xterm) and on one that does not (tmux).
TEST_F(Probe, TheScreenAfterAChildIsTheScreenBeforeItWhateverTheChildLeft) {
    const fs::path child = t.dir() / "child.sh";
    // The doubled backslashes leave the escapes to the shell's printf. In order: bold, underlined,
    // reversed red on green; insert mode; scroll region of rows 5 to 10; cursor to row 12, column
    // 30; shift-out to the other character set.
    std::ofstream(child) << "#!/bin/sh\n"
                            "printf '\\033[1;4;7;31;42m\\033[4h\\033[5;10r\\033[12;30H\\016left'\n";
    fs::permissions(child, fs::perms::owner_all);
    for (const char* term : {"tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        // Each description needs a terminal started afresh; the fixture's t only lends its folder
        // for the script.
        TmuxTerminal terminal;
        e2e::StartOptions options;
        options.args = {probe()};
        options.env = {{"VELKOR_PROBE_CHILD", child.string()}};
        options.term = term;
        ASSERT_TRUE(terminal.start(options));
        ASSERT_TRUE(terminal.wait_for_text(1, "velkor e2e probe")) << terminal.capture().text();
        const e2e::Screen drawn = terminal.capture();
        terminal.send_keys({"c"});
        // Searches the whole screen because the child has moved the cursor, so the prompt has no
        // fixed row.
        ASSERT_TRUE(terminal.wait_for([](const e2e::Screen& s) {
            return contains(s.text(), "child done, press a key");
        })) << terminal.capture().text();
        terminal.send_keys({"a"});
        ASSERT_TRUE(terminal.wait_for([&](const e2e::Screen& s) { return s == drawn; }))
            << terminal.capture().text() << "\nexpected:\n"
            << drawn.text();
        terminal.send_keys({"q"});
        EXPECT_EQ(terminal.exit_code(), 0);
    }
}

TEST_F(Probe, SmallTerminalShowsARequestUntilItIsLargeEnough) {
    start();
    // Too small both ways. The request is 58 characters long and so still fits on one row of 60.
    t.resize(60, 20);
    EXPECT_TRUE(t.wait_for_text(1, "Please make the terminal at least 80 x 25 (it is 60 x 20)."))
        << t.capture().text();
    // Exactly the minimum is large enough, and the screen must come back without a key being
    // pressed.
    t.resize(80, 25);
    ASSERT_TRUE(t.wait_for_text(1, "velkor e2e probe")) << t.capture().text();
    EXPECT_EQ(t.capture().row_text(25).substr(69 - 1), "bottom-right");
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

TEST_F(Probe, NoColorShowsAttributesOnly) {
    start({{"NO_COLOR", "1"}});
    const e2e::Screen s = t.capture();
    EXPECT_TRUE(contains(s.row_text(5), "colour: no"));
    // The same cell is colour 14 on colour 1 in the colour test; here both survive only as
    // attributes, and the foreground stays the terminal's default.
    EXPECT_TRUE(s.at(2, 1).bold);     // yellow: a bright colour
    EXPECT_TRUE(s.at(2, 1).reverse);  // on blue: a background
    EXPECT_TRUE(s.at(2, 1).fg_default);
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

TEST_F(Probe, AsciiStandInsWhenTheLocaleIsNotUtf8) {
    // LC_ALL overrides LANG and the other LC_ variables, so the test does not depend on the locale
    // it is run in.
    start({{"LC_ALL", "C"}});
    const e2e::Screen s = t.capture();
    EXPECT_EQ(s.at(1, 2).ch, U'-');   // 196, a thin line
    EXPECT_EQ(s.at(20, 1).ch, U'>');  // 16, a right-pointing triangle
    EXPECT_EQ(s.at(26, 1).ch, U'<');  // 17
    // Only the characters are replaced; the colours stay.
    EXPECT_EQ(s.at(1, 2).fg, 11);
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

struct TermCase {
    const char* term;
    bool alternate_screen;  // the description has one, so the screen comes back
    const char* needs;      // the description the case needs installed ("-16color"), or ""
    friend void PrintTo(const TermCase& c, std::ostream* os) { *os << c.term; }
};

class ProbeOnTerm : public Probe, public ::testing::WithParamInterface<TermCase> {};

// Fewer than 16 colours: xterm's description is replaced by xterm-16color;
// ansi has no such variant, so bright foregrounds are shown bold.
TEST_P(ProbeOnTerm, ShowsAllSixteenForegrounds) {
    // Skips unless infocmp knows both the case's own description and the one it needs; an empty
    // `needs` asks for nothing.
    for (const char* description : {GetParam().term, GetParam().needs}) {
        if (*description != '\0' && !velkor_test::output_of({"infocmp", description}))
            GTEST_SKIP() << "the terminal description " << description
                         << " is not installed (Debian's ncurses-term has it)";
    }
    start({}, GetParam().term);
    const e2e::Screen s = t.capture();
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(s.at(1 + 5 * colour, 7).fg, colour) << "foreground " << colour;
        // Among these cases, the one without an alternate screen is also the one with 8
        // backgrounds: on ansi, colour 9 is expected as 9 % 8 = 1.
        EXPECT_EQ(s.at(1 + 5 * colour, 8).bg, colour % (GetParam().alternate_screen ? 16 : 8))
            << "background " << colour;
    }
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
    // Without an alternate screen the earlier text cannot come back, so for ansi only the exit
    // code and the modes are checked.
    if (GetParam().alternate_screen) {
        EXPECT_EQ(t.capture().text(), t.screen_before().text());
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeOnTerm,
                         ::testing::Values(TermCase{"xterm", true, "xterm-16color"},
                                           TermCase{"xterm-256color", true, ""},
                                           TermCase{"screen", true, "screen-16color"},
                                           TermCase{"ansi", false, ""}),
                         [](const ::testing::TestParamInfo<TermCase>& p) {
                             std::string name = p.param.term;
                             for (char& c : name) {
                                 // Test names may not contain a hyphen: xterm-256color becomes
                                 // xterm_256color.
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

TEST_F(Probe, CursorShapesAreShown) {
    start();
    t.send_keys({"u"});
    // Waits instead of capturing once, since the probe handles the key some time after send_keys;
    // position and visibility must hold in the same capture.
    EXPECT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.cursor_visible && s.cursor_col == 10 && s.cursor_row == 10;
    })) << t.capture().text();
    t.send_keys({"h"});
    EXPECT_TRUE(t.wait_for([](const e2e::Screen& s) { return !s.cursor_visible; }));
    t.send_keys({"q"});
    EXPECT_EQ(t.exit_code(), 0);
    expect_given_back();
}

}  // namespace
