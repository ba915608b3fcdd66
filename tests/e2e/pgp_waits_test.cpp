// What Velkor waits for around PGP, in a real terminal: PGP's last screen
// stays until the user has read it, Esc that closes the options' help closes
// only the help, and a PGP that asks a question while it lists the key ring
// (genuine 2.6.3i's check) gets no terminal to hang on, the user being
// offered the check on the screen instead.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/contains.hpp"
#include "support/listing_stand_in.hpp"
#include "support/temp_dir.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using velkor_test::contains;

class PgpWaits : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(home());
        write(home() / "pubring.pgp", "");
        write(root / "msg.asc", "-----BEGIN PGP MESSAGE-----\n");
        write(root / "report",
              "File has signature.  Public key is required to check signature.\n"
              "Good signature from user \"Anna Lindqvist <anna@example.org>\".\n"
              "Signature made 1995/03/20 10:11 GMT\n");
    }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path home() const { return root / "home"; }
    static std::string recording_dir() {
        return fs::path(e2e::build_path("tests/recording_pgp/pgp")).parent_path().string();
    }
    // `velkor msg.asc` with the recording stand-in, which prints PGP's
    // report and writes the plaintext "msg", up to the options screen.
    void decrypt_msg_asc() {
        ASSERT_TRUE(t.start({{e2e::build_path("src/velkor"), (root / "msg.asc").string()},
                             {{"PGPPATH", home().string()},
                              {"PATH", recording_dir()},
                              {"VELKOR_PGP_RECORD", (root / "record").string()},
                              {"VELKOR_PGP_STDOUT", (root / "report").string()},
                              {"VELKOR_PGP_WRITE", (root / "msg").string()},
                              {"VELKOR_PGP_WRITE_TEXT", "the plaintext\n"}}}));
        ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
    }
    std::string recorded() const { return e2e::read_file(root / "record"); }
    bool shows(const std::string& text) {
        return t.wait_for([&](const e2e::Screen& s) { return contains(s.flowing_text(), text); });
    }

    velkor_test::TempDir root_dir{fs::path("/tmp")};
    fs::path root = root_dir.path();
    e2e::TmuxTerminal t;
};

// PGP's verdict is the user's only record of it: no timer replaces it with
// the next question, however long the user looks away.
TEST_F(PgpWaits, PgpsReportStaysUntilAKey) {
    decrypt_msg_asc();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    std::this_thread::sleep_for(std::chrono::seconds(34));
    const std::string after = t.capture().text();
    EXPECT_TRUE(contains(after, "Good signature from user \"Anna Lindqvist <anna@example.org>\"."));
    EXPECT_FALSE(contains(after, "View Message Now?"));
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? ")) << t.capture().text();
    t.send_keys({"n"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

// The help shows no "press a key" line, so Esc is what users press to
// close it: that closes the help alone, and the list keeps its marks.
TEST_F(PgpWaits, EscThatClosesTheOptionsHelpClosesOnlyTheHelp) {
    decrypt_msg_asc();
    t.send_keys({"Space"});
    t.send_keys({"F1"});
    ASSERT_TRUE(t.wait_for_text(3, "Decryption Options Help Screen")) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(6, "Decryption Options", 5000, 31)) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(9, "\u221a", 5000, 15)) << "the mark stays\n" << t.capture().text();
    // Apart from the Esc, or the two would be Alt-Down.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.send_keys({"Down", "Space", "Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_TRUE(contains(recorded(), "\n-dp\n" + (root / "msg.asc").string() + "\n")) << recorded();
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? ")) << t.capture().text();
    t.send_keys({"n"});
    EXPECT_EQ(t.exit_code(), 0);
}

// A stand-in that does what genuine PGP 2.6.3i does when its check finds
// trust values to bring up to date: it asks on /dev/tty. The gathering at
// start-up gives it no terminal, so it takes No at once; Velkor then
// offers the check on the screen, where PGP asks and the user answers.
TEST_F(PgpWaits, APgpThatAsksWhileItListsIsOfferedTheCheckOnTheScreen) {
    velkor_test::TempDir pgp_dir{fs::path("/tmp")};
    velkor_test::write_asking_stand_in(pgp_dir);
    const std::string ring = (home() / "pubring.pgp").string();
    ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")},
                         {{"PGPPATH", home().string()}, {"PATH", pgp_dir / "bin:/usr/bin:/bin"}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(8, "PGP Asks to Update Your Key Ring", 10000))
        << "the gathering waits behind its box\n"
        << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(10, "1 \"trust parameter(s)\" need to be changed."));
    EXPECT_TRUE(t.wait_for_text(21, "Run PGP's key check on the screen? Y"));
    EXPECT_EQ(e2e::read_file(pgp_dir / "bin/facts"), "leader tty=0 stdin=/dev/null\n");
    t.send_keys({"y"});
    ASSERT_TRUE(shows("Continue with '" + ring + "' (Y/n)? ")) << t.capture().text();
    t.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows("Update public keyring '" + ring + "' (Y/n)? ")) << t.capture().text();
    t.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_TRUE(fs::exists(pgp_dir / "bin/updated"));
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    // The check on the screen had the terminal; the listings never did.
    const std::string facts = e2e::read_file(pgp_dir / "bin/facts");
    EXPECT_TRUE(facts.starts_with("leader tty=0 stdin=/dev/null\nmember tty=")) << facts;
    EXPECT_TRUE(facts.ends_with("\nleader tty=0 stdin=/dev/null\n")) << facts;
    t.send_keys({"4"});
    ASSERT_TRUE(shows("Anna Lindqvist")) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

}  // namespace
