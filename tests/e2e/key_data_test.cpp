// Velkor gathering the key data with our pgp program at start-up, in a real
// terminal: a small GnuPG key ring (three keys, certifications between
// them, three owner trusts) is listed without an error screen, and no
// listing file outlives the parse; the wait box stands while PGP lists.
// (What the parse makes of pgp's listings of that ring is checked by the
// keyring unit tests, which call the parser directly.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::Screen;
using e2e::TmuxTerminal;

// The listing files left in a directory.
std::vector<std::string> listing_files(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (name.rfind("OUTPUT.", 0) == 0) found.push_back(entry.path().filename().string());
    }
    return found;
}

class KeyData : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!velkor_test::output_of({"gpg", "--version"})) GTEST_SKIP() << "gpg is not installed";
        const auto made = velkor_test::output_of(
            {std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/make-small-ring.sh",
             home().string()});
        ASSERT_TRUE(made) << "the key ring could not be made";
        std::istringstream(*made) >> anna >> bruno >> chidi;
        ASSERT_EQ(chidi.size(), 40u) << *made;
    }
    void TearDown() override {
        // The agent that gpg started for the home.
        e2e::run({"gpgconf", "--homedir", home().string(), "--kill", "all"});
    }

    fs::path home() const { return t.dir() / "pgp-home"; }

    // Starts Velkor with PGP found first in `pgp_dir` and goes on from the
    // title screen.
    void start(const fs::path& pgp_dir) {
        ASSERT_TRUE(t.start(
            {{e2e::build_path("src/velkor")},
             {{"PGPPATH", home().string()}, {"PATH", pgp_dir.string() + ":/usr/bin:/bin"}}}));
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
    }
    bool main_menu_shown() { return t.wait_for_text(9, "Main Menu", 30000, 36); }
    void quit() {
        t.send_keys({"5"});
        EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
        EXPECT_EQ(t.stty_after(), t.stty_before());
    }
    static fs::path our_pgp_dir() { return fs::path(e2e::build_path("pgp/pgp")).parent_path(); }

    std::string anna, bruno, chidi;  // fingerprints, 40 hex digits
    TmuxTerminal t;
};

TEST_F(KeyData, TheListingsOfASmallRingAreGatheredAndWiped) {
    ASSERT_NO_FATAL_FAILURE(start(our_pgp_dir()));
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    EXPECT_EQ(listing_files(home()), std::vector<std::string>{});
    quit();
    EXPECT_EQ(listing_files(home()), std::vector<std::string>{});
}

// PGP is held back until the test has seen the wait box: a gate in front of
// our pgp waits for a file (30 seconds at most, should the test fail).
TEST_F(KeyData, TheWaitBoxStandsWhilePgpLists) {
    const fs::path gated = t.dir() / "gated";
    const fs::path gate = t.dir() / "gate-open";
    fs::create_directories(gated);
    std::ofstream(gated / "pgp") << "#!/bin/sh\n"
                                 << "n=0; while [ ! -e '" << gate.string()
                                 << "' ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                 << "exec '" << e2e::build_path("pgp/pgp") << "' \"$@\"\n";
    fs::permissions(gated / "pgp", fs::perms::owner_all);
    ASSERT_NO_FATAL_FAILURE(start(gated));
    ASSERT_TRUE(t.wait_for_text(21, "Please wait... Gathering PGP data now.", 10000, 21))
        << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(22, "(this should take no more than 1 min.)", 1000, 21))
        << t.capture().text();
    const Screen s = t.capture();
    for (int col = 21; col <= 58; ++col) {
        EXPECT_EQ(s.at(col, 21).fg, 14) << "column " << col;
        EXPECT_EQ(s.at(col, 21).bg, 5) << "column " << col;
    }
    // The single frame from column 20, row 20 to column 60, row 23, black on magenta.
    for (const auto& [col, row, code] : {std::tuple{20, 20, 218},
                                         {60, 20, 191},
                                         {20, 23, 192},
                                         {60, 23, 217},
                                         {40, 20, 196},
                                         {20, 21, 179}}) {
        EXPECT_EQ(s.at(col, row).cp437, code) << col << "," << row;
        EXPECT_EQ(s.at(col, row).fg, 0) << col << "," << row;
        EXPECT_EQ(s.at(col, row).bg, 5) << col << "," << row;
    }
    std::ofstream(gate).flush();
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    quit();
}

// The mouse: a click on item 4 of the main menu opens Key Management, a
// click on the third entry of its list shows that key in the panel.
TEST_F(KeyData, AClickOpensKeyManagementAndAnotherShowsTheKeyClicked) {
    ASSERT_NO_FATAL_FAILURE(start(our_pgp_dir()));
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.click(40, 14);
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 10000, 33)) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(9, "UserID: Anna Lindqvist", 5000, 8)) << t.capture().text();
    // The entry of the list's third row (rows 2 to 4 hold the three keys).
    const Screen list = t.capture();
    std::string third;
    for (int col = 5; col <= 18; ++col)
        third.push_back(static_cast<char>(list.at(col, 4).cp437));
    third.erase(third.find_last_not_of(' ') + 1);
    ASSERT_FALSE(third.empty()) << t.capture().text();
    ASSERT_NE(third, "Anna Lindqvist");
    t.click(10, 4);
    ASSERT_TRUE(t.wait_for_text(9, "UserID: " + third, 5000, 8)) << t.capture().text();
    EXPECT_EQ(t.cell(2, 4).cp437, 16) << "the highlight on the third entry";
    t.send_keys({"Escape"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    quit();
}

}  // namespace
