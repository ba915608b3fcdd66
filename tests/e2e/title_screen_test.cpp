// Velkor itself in a real terminal: the title screen's texts at their rows,
// columns and colours, going on by a key or the mouse, the orderly end, the
// ends by a signal during the title screen, and the "crc" self-check.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

std::string velkor() {
    return e2e::build_path("src/velkor");
}

// True once the text stands anywhere on the screen, wrapped rows joined.
bool shows(TmuxTerminal& t, const std::string& text) {
    return t.wait_for([&](const e2e::Screen& s) {
        std::string all;
        for (int row = 1; row <= e2e::Screen::rows; ++row)
            all += s.row_text(row);
        return all.find(text) != std::string::npos;
    });
}

class Velkor : public ::testing::Test {
  protected:
    // Velkor with a PGP home holding only an (empty) key ring file and no
    // pgp on the path: after the title screen and the box that says so it
    // goes on to the main menu.
    void start(const std::vector<std::string>& args = {}) {
        fs::create_directories(t.dir() / "pgp-home");
        std::ofstream(t.dir() / "pgp-home" / "pubring.pgp").flush();
        e2e::StartOptions options;
        options.args.push_back(velkor());
        for (const std::string& a : args)
            options.args.push_back(a);
        options.env = {{"PGPPATH", (t.dir() / "pgp-home").string()}, {"PATH", "/usr/bin:/bin"}};
        ASSERT_TRUE(t.start(options));
    }
    void wait_for_title() {
        ASSERT_TRUE(t.wait_for_text(17, "Velkor v 3.2a")) << t.capture().text();
    }
    void quit_from_main_menu() {
        // No pgp on the path: a box says so first; a key closes it.
        ASSERT_TRUE(shows(t, " PGP Not Found ")) << t.capture().text();
        t.send_keys({"x"});
        ASSERT_TRUE(shows(t, "Main Menu")) << t.capture().text();
        t.send_keys({"5"});
        EXPECT_EQ(t.exit_code(), 0);
    }
    void expect_given_back() {
        EXPECT_EQ(t.stty_after(), t.stty_before());
        EXPECT_EQ(t.capture().text(), t.screen_before().text());
        EXPECT_TRUE(t.capture() == t.screen_before());
    }
    TmuxTerminal t;
};

struct TitleText {
    int row;
    int fg;
    std::string text;  // empty: an implementer's notice, checked for colour and centring
};

const std::vector<TitleText> title_texts = {
    {6, 14, "-=  V E L K O R  =-"},
    {8, 12, std::string(50, '\xC4')},
    {9, 11, "An interactive front-end for Pretty Good Privacy"},
    {13, 3, ""},
    {14, 3, ""},
    {17, 14, "Velkor v 3.2a \xFE July 1994"},
    {20, 7, ""},
    {21, 7, ""},
};

// The text of a row between the frame's sides, as CP437 codes, trimmed.
std::string inside_frame(const e2e::Screen& s, int row, int& first_col) {
    std::string text;
    first_col = 0;
    for (int col = 6; col <= 74; ++col) {
        const e2e::Cell& c = s.at(col, row);
        if (c.cp437 != ' ' && first_col == 0) first_col = col;
        if (first_col != 0) text += static_cast<char>(c.cp437);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST_F(Velkor, TitleScreenShowsEveryTextWhereAndHowItBelongs) {
    start();
    wait_for_title();
    const e2e::Screen s = t.capture();

    // The single-line yellow frame on black from (5, 2) to (75, 24).
    const struct {
        int col, row, code;
    } frame[] = {{5, 2, 218}, {75, 2, 191},  {5, 24, 192}, {75, 24, 217},
                 {6, 2, 196}, {74, 24, 196}, {5, 3, 179},  {75, 23, 179}};
    for (const auto& f : frame) {
        const e2e::Cell& c = s.at(f.col, f.row);
        EXPECT_EQ(c.cp437, f.code) << "frame at " << f.col << "," << f.row;
        EXPECT_EQ(c.fg, 14) << "frame at " << f.col << "," << f.row;
        EXPECT_EQ(c.bg, 0) << "frame at " << f.col << "," << f.row;
    }
    for (const TitleText& want : title_texts) {
        int col = 0;
        const std::string shown = inside_frame(s, want.row, col);
        ASSERT_FALSE(shown.empty()) << "row " << want.row << "\n" << s.text();
        if (!want.text.empty()) {
            EXPECT_EQ(shown, want.text) << "row " << want.row;
        }
        // Centred as put_centered does: column 40 - length div 2.
        EXPECT_EQ(col, 40 - static_cast<int>(shown.size()) / 2) << "row " << want.row;
        for (int c = col; c < col + static_cast<int>(shown.size()); ++c) {
            EXPECT_EQ(s.at(c, want.row).fg, want.fg) << "row " << want.row << " col " << c;
            EXPECT_EQ(s.at(c, want.row).bg, 0) << "row " << want.row << " col " << c;
        }
    }
    EXPECT_EQ(s.at(42, 17).ch, U'\u25A0');  // character 254 as the Unicode square
    EXPECT_FALSE(s.cursor_visible);

    t.send_keys({"Enter"});
    quit_from_main_menu();
    expect_given_back();
}

TEST_F(Velkor, MouseMovementContinuesFromTheTitleScreen) {
    start();
    wait_for_title();
    // The pointer moved three rows down from the centre cell.
    t.send_bytes("\x1b[<35;40;13M\x1b[<35;40;16M");
    quit_from_main_menu();
    expect_given_back();
}

TEST_F(Velkor, MouseButtonContinuesFromTheTitleScreen) {
    start();
    wait_for_title();
    t.send_bytes("\x1b[<0;40;13M\x1b[<0;40;13m");
    quit_from_main_menu();
    expect_given_back();
}

TEST_F(Velkor, TwoArgumentsStillShowTheTitleScreen) {
    start({"one", "two"});
    wait_for_title();
    t.send_keys({"Escape"});
    quit_from_main_menu();
    expect_given_back();
}

struct SignalCase {
    int signal;
    const char* name;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }
};

class VelkorKilled : public Velkor, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(VelkorKilled, DuringTheTitleScreenGivesTheTerminalBack) {
    start();
    wait_for_title();
    ASSERT_TRUE(t.kill(GetParam().signal));
    EXPECT_EQ(t.exit_code(), 128 + GetParam().signal);
    expect_given_back();
}

INSTANTIATE_TEST_SUITE_P(Signals, VelkorKilled,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGSEGV, "SEGV"}),
                         [](const ::testing::TestParamInfo<SignalCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(Velkor, CrcSelfCheckReportsAnIntactProgram) {
    start({"crc"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(shows(t, "velkor: the program file is intact")) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

TEST_F(Velkor, CrcSelfCheckReportsADamagedCopy) {
    const fs::path copy = t.dir() / "velkor-copy";
    fs::copy_file(velkor(), copy);
    fs::permissions(copy, fs::perms::owner_all);
    {
        // A byte of the section headers near the end, which running the
        // program never reads, so that the copy still starts.
        std::fstream f(copy, std::ios::binary | std::ios::in | std::ios::out);
        const auto at = static_cast<std::streamoff>(fs::file_size(copy) - 20 - 40);
        f.seekg(at);
        const char old = static_cast<char>(f.get());
        f.seekp(at);
        f.put(static_cast<char>(old ^ 0x5A));
    }
    e2e::StartOptions options;
    options.args = {copy.string(), "crc"};
    ASSERT_TRUE(t.start(options));
    EXPECT_EQ(t.exit_code(), 1);
    EXPECT_TRUE(shows(t, "velkor: the program file is damaged")) << t.capture().text();
}

}  // namespace
