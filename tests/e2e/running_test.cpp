// Velkor running PGP, the file chooser and the viewer in a real terminal,
// with the recording stand-in for PGP (tests/support/recording_pgp).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/contains.hpp"
#include "support/temp_dir.hpp"
#include "tmux_terminal.hpp"

namespace {

using velkor_test::contains;

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

// A PGP home with a key ring and a CONFIG.TXT that sends the file choosers
// to a message directory of its own.
class RunningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(messages());
        fs::create_directories(no_programs());
        write(home() / "pubring.pgp", "");
        write(home() / "config.txt", "velkormessagedir = \"" + messages().string() + "\"\r\n");
        std::string lines;
        for (int i = 1; i <= 100; ++i)
            lines += "line " + std::to_string(i) + "\r\n";
        write(messages() / "hundred.txt", lines);
        // What the stand-in prints for every run: a listing of one key, so
        // that the listings gathered at start-up parse.
        write(root / "listing",
              "\nKey ring: 'pubring.pgp'\nType Bits/KeyID    Date       User ID\n"
              "pub  1024/5A3C19E7 1995/03/14 Anna <a@example.org>\n");
    }

    fs::path home() const { return root / "pgp home"; }
    fs::path messages() const { return root / "messages"; }
    fs::path no_programs() const { return root / "bin"; }
    fs::path record() const { return root / "record"; }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string stand_in() { return e2e::build_path("tests/recording_pgp/pgp"); }

    // Starts Velkor with PGP found in `pgp_dir` (on PATH), up to the main menu.
    void start_to_menu(const std::string& path_dir,
                       std::vector<std::pair<std::string, std::string>> more_env = {}) {
        std::vector<std::pair<std::string, std::string>> env = {
            {"PGPPATH", home().string()},
            {"PATH", path_dir},
            {"VELKOR_PGP_RECORD", record().string()},
            {"VELKOR_PGP_STDOUT", (root / "listing").string()},
        };
        env.insert(env.end(), more_env.begin(), more_env.end());
        ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")}, env}));
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        if (!fs::exists(fs::path(path_dir) / "pgp")) {
            ASSERT_TRUE(t.wait_for_text(9, " PGP Not Found ")) << t.capture().text();
            t.send_keys({"x"});
        }
        ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    }
    void quit() {
        t.send_keys({"5"});
        EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
        EXPECT_EQ(t.stty_after(), t.stty_before());
    }
    std::string recording_dir() const { return fs::path(stand_in()).parent_path().string(); }

    // Short (in /tmp): the chosen paths must stay within 80 characters.
    velkor_test::TempDir root_dir{fs::path("/tmp")};
    fs::path root = root_dir.path();
    TmuxTerminal t;
};

TEST_F(RunningTest, ItemThreeRunsPgpWithDashCAndThePath) {
    start_to_menu(recording_dir());
    t.send_keys({"3"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
    t.send_keys({"M-o"});  // the first (and only) file
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        for (int row = 1; row <= 25; ++row)
            if (s.row_text(row).find("Press any key to continue...") != std::string::npos)
                return true;
        return false;
    })) << t.capture().text();
    const std::string recorded = e2e::read_file(record());
    EXPECT_EQ(recorded.substr(recorded.find('\n') + 1),
              "-c\n" + (messages() / "hundred.txt").string() + "\n");
    t.send_keys({"Space"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();
}

TEST_F(RunningTest, AMissingProgramIsReportedAsDosError2) {
    start_to_menu(no_programs().string());
    t.send_keys({"3"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
    t.send_keys({"M-o"});
    const std::string line =
        "DOS error #2 has occurred while processing: " + (home() / "pgp").string() + " -c " +
        (messages() / "hundred.txt").string();
    ASSERT_TRUE(t.wait_for([&](const e2e::Screen& s) {
        return s.text().find("File could not be found") != std::string::npos;
    })) << t.capture().text();
    const e2e::Screen s = t.capture();
    // The error line may wrap at the edge of the 80 columns.
    std::string all;
    for (int row = 1; row <= 25; ++row)
        all += s.row_text(row);
    EXPECT_TRUE(contains(all, line)) << s.text();
    EXPECT_TRUE(contains(s.text(), "Press any key to continue..."));
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();
}

TEST_F(RunningTest, F2ShowsAFileInTheViewer) {
    start_to_menu(recording_dir());
    t.send_keys({"F2"});
    ASSERT_TRUE(t.wait_for_text(3, " View a Text File ")) << t.capture().text();
    t.send_keys({"M-o"});
    ASSERT_TRUE(t.wait_for_text(1, "V E L K O R")) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(2, "line 1 ", 5000, 2)) << t.capture().text();
    EXPECT_EQ(t.cell(2, 2).fg, 14);
    EXPECT_EQ(t.cell(2, 2).bg, 1);
    t.send_keys({"PPage"});  // nothing above the first line
    t.send_keys({"NPage"});
    ASSERT_TRUE(t.wait_for_text(2, "line 23", 5000, 2)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();
}

// Without a UTF-8 locale the scroll bar's thumb has a stand-in of its own.
TEST_F(RunningTest, WithoutAUtf8LocaleTheThumbStandsApartFromTheTrack) {
    start_to_menu(recording_dir(), {{"LC_ALL", "C"}});
    t.send_keys({"F2"});
    ASSERT_TRUE(t.wait_for_text(3, " View a Text File ")) << t.capture().text();
    t.send_keys({"M-o"});
    ASSERT_TRUE(t.wait_for_text(2, "line 1 ", 5000, 2)) << t.capture().text();
    const e2e::Screen s = t.capture();
    EXPECT_EQ(s.at(80, 2).ch, U'^') << s.text();
    EXPECT_EQ(s.at(80, 3).ch, U'#') << s.text();  // the thumb, at the top
    for (int row = 4; row <= 22; ++row)
        EXPECT_EQ(s.at(80, row).ch, U':') << "row " << row << "\n" << s.text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();
}

// The mouse through the menu, the chooser and the viewer: what is clicked
// is what is taken.
TEST_F(RunningTest, TheMousePointsThroughTheMenuTheChooserAndTheViewer) {
    write(messages() / "a-notes.txt", "notes\r\n");
    start_to_menu(recording_dir());
    // Moving onto item 4 highlights it; a click on item 3 runs it, and a
    // click on the chooser's Cancel button goes back.
    t.mouse_move(40, 14);
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return s.at(21, 14).cp437 == 16; }))
        << t.capture().text();
    t.click(40, 13);
    ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
    t.click(40, 20);
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    EXPECT_EQ(e2e::read_file(record()).find("a-notes.txt"), std::string::npos)
        << "PGP did not run";
    // In the chooser a click on the second file puts its name into the name
    // box, a double click on it shows it in the viewer.
    t.send_keys({"F2"});
    ASSERT_TRUE(t.wait_for_text(3, " View a Text File ")) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(9, "hundred.txt", 5000, 21)) << t.capture().text();
    t.click(25, 9);
    ASSERT_TRUE(t.wait_for_text(5, "hundred.txt ", 5000, 26)) << t.capture().text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // not a double click yet
    t.double_click(25, 9);
    ASSERT_TRUE(t.wait_for_text(2, "line 1 ", 5000, 2)) << t.capture().text();
    // The wheel scrolls by three lines, the bar's down arrow by one.
    t.wheel(40, 10, true);
    t.wheel(40, 10, true);
    ASSERT_TRUE(t.wait_for_text(2, "line 7 ", 5000, 2)) << t.capture().text();
    t.click(80, 23);
    ASSERT_TRUE(t.wait_for_text(2, "line 8 ", 5000, 2)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    t.click(30, 15);  // Quit
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

// Control characters, an escape sequence among them, are shown as their
// glyphs and do nothing to the terminal.
TEST_F(RunningTest, TheViewerShowsControlCharactersAsGlyphs) {
    write(messages() / "zz.txt", "\x01\x07\x1b[31mX\x1b[2J\x0e\x7f end\r\n");
    start_to_menu(recording_dir());
    t.send_keys({"F2"});
    ASSERT_TRUE(t.wait_for_text(3, " View a Text File ")) << t.capture().text();
    t.send_keys({"Tab", "z", "M-o"});
    ASSERT_TRUE(t.wait_for_text(2, "end", 5000, 17)) << t.capture().text();
    const e2e::Screen s = t.capture();
    const int expected[] = {1, 7, 27, '[', '3', '1', 'm', 'X', 27, '[', '2', 'J', 14, 127};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(s.at(2 + i, 2).cp437, expected[i]) << "column " << 2 + i;
        EXPECT_EQ(s.at(2 + i, 2).fg, 14) << "column " << 2 + i;
        EXPECT_EQ(s.at(2 + i, 2).bg, 1) << "column " << 2 + i;
    }
    EXPECT_EQ(s.at(2, 2).ch, U'\u263A');
    EXPECT_TRUE(contains(s.row_text(1), "V E L K O R")) << "nothing was cleared";
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();
}

TEST_F(RunningTest, WithoutAKeyRingTheOfferAppearsAndNEnds) {
    fs::remove(home() / "pubring.pgp");
    ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")},
                         {{"PGPPATH", home().string()}, {"PATH", recording_dir()}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(7, "PGP Key Ring Not Found!")) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(22, "Create Your Key Pair Now? ")) << t.capture().text();
    t.send_keys({"Escape"});  // does nothing: the user must answer
    // Apart from the Esc, or the two would be Alt-N.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.send_keys({"n"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_FALSE(fs::exists(record()));
}

// While PGP runs, the terminal is PGP's: it reads a line as typed, and
// Ctrl-C ends PGP but not Velkor.
TEST_F(RunningTest, TheChildOwnsTheTerminalAndCtrlCEndsOnlyIt) {
    start_to_menu(recording_dir(), {{"VELKOR_PGP_PROMPT", "Enter pass phrase: "}});
    t.send_keys({"3"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
    t.send_keys({"M-o"});
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.text().find("Enter pass phrase: ") != std::string::npos;
    })) << t.capture().text();
    t.send_text("secret words");
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.text().find("Press any key to continue...") != std::string::npos;
    })) << t.capture().text();
    EXPECT_EQ(e2e::read_file(record().string() + ".input"), "secret words");
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();

    // Once more, and Ctrl-C at PGP's prompt.
    fs::remove(record().string() + ".input");
    t.send_keys({"3"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
    t.send_keys({"M-o"});
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.text().find("Enter pass phrase: ") != std::string::npos;
    })) << t.capture().text();
    t.send_keys({"C-c"});
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.text().find("Press any key to continue...") != std::string::npos;
    })) << t.capture().text();
    EXPECT_FALSE(fs::exists(record().string() + ".input"));
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();
}

// Our pgp program does the work: PGP asks for the pass phrase on the
// terminal, and gpg decrypts the result back to the same bytes.
TEST_F(RunningTest, ConventionalEncryptionWithOurPgpDecryptsWithGpg) {
    const fs::path demo = root / "demo";
    ASSERT_EQ(e2e::run({std::string(VELKOR_SOURCE_DIR) + "/scripts/make-demo-home.sh", "--fresh",
                        demo.string()}),
              0);
    std::ofstream(demo / "config.txt", std::ios::app)
        << "velkormessagedir = \"" << messages().string() << "\"\r\n";
    const std::string secret = "Tax records 1993\r\nline two\r\n\tand a tab, \xe4 and \x01.\r\n";
    write(messages() / "secret.txt", secret);

    const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
    ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")},
                         {{"PGPPATH", demo.string()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 30000)) << t.capture().text();
    t.send_keys({"3"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
    t.send_keys({"Tab", "s", "M-o"});  // secret.txt
    const auto shows = [&](const std::string& text) {
        return t.wait_for(
            [&](const e2e::Screen& s) { return s.text().find(text) != std::string::npos; }, 30000);
    };
    ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
    t.send_text("open sesame");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Enter same pass phrase again: ")) << t.capture().text();
    t.send_text("open sesame");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_FALSE(contains(t.capture().text(), "open sesame")) << "not echoed";
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit();

    const fs::path encrypted = messages() / "secret.txt.pgp";
    ASSERT_TRUE(fs::exists(encrypted));
    const fs::path gnupg = root / "gnupg";
    fs::create_directories(gnupg);
    fs::permissions(gnupg, fs::perms::owner_all);
    const fs::path decrypted = root / "decrypted";
    ASSERT_EQ(e2e::run({"gpg", "--homedir", gnupg.string(), "--batch", "--quiet", "--pinentry-mode",
                        "loopback", "--passphrase", "open sesame", "-o", decrypted.string(), "-d",
                        encrypted.string()}),
              0);
    EXPECT_EQ(e2e::read_file(decrypted), secret);
    e2e::run({"gpgconf", "--homedir", gnupg.string(), "--kill", "gpg-agent"});
    e2e::run({"gpgconf", "--homedir", demo.string(), "--kill", "gpg-agent"});
}

}  // namespace
