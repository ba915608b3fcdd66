#include "app/startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/tag_list.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using velkor_test::HeadlessTest;
using velkor_test::contains;

class StartupTest : public HeadlessTest {};

TEST_F(StartupTest, PreparationSetsTheWidgetStartUpValues) {
    for (bool colour : {true, false}) {
        SetUp();
        term().set_colour(colour);
        screen::input_settings().pad_char = 255;
        screen::input_settings().exit_keys = screen::KeySet{27};
        screen::tag_list_settings().visible_rows = 3;
        screen::tag_list_settings().normal_bg = 6;
        app::prepare();
        EXPECT_EQ(screen::input_settings().pad_char, 250);
        EXPECT_EQ(screen::input_settings().exit_keys, (screen::KeySet{13, 133}));
        EXPECT_EQ(screen::tag_list_settings().visible_rows, 0);
        EXPECT_EQ(screen::tag_list_settings().normal_bg, colour ? 1 : 0);
        EXPECT_EQ(screen::tag_list_settings().highlight_bg, colour ? 4 : 0);
    }
}

TEST_F(StartupTest, SingleArgumentLoadsTheSettings) {
    velkor_test::ScopedEnv pgppath("PGPPATH", nullptr);
    velkor_test::ScopedEnv home("HOME", nullptr);
    // A pgp to be found, so that no box says it is missing.
    velkor_test::ScopedEnv path("PATH",
                                std::filesystem::path(VELKOR_RECORDING_PGP).parent_path().string());
    pgp_runner::settings() = pgp_runner::Settings{};
    term().push_char('k', 10);  // the kind-1 screen waits for it
    term().push_char(screen::key::esc);  // no such file: the choice is cancelled
    EXPECT_EQ(app::velkor_main({"message.asc"}), 0);
    EXPECT_EQ(pgp_runner::settings().key_ring.str(), "/pubring.pgp");
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
    EXPECT_EQ(term().scripted_left(), 0u);
}

// A single argument that names a file goes straight to its decryption
// options: no title screen, no key listings; PGP runs on it, and the
// program ends with the screen given back.
TEST_F(StartupTest, SingleArgumentDecryptsThatFileAndEnds) {
    velkor_test::TempDir home;
    velkor_test::ScopedEnv pgppath("PGPPATH", home.str());
    velkor_test::ScopedEnv path("PATH", home.str());
    std::filesystem::copy_file(VELKOR_RECORDING_PGP, home / "pgp");
    velkor_test::ScopedEnv recording("VELKOR_PGP_RECORD", home / "record");
    const std::string letter = home.write("letter.asc", "x\n").string();
    pgp_runner::settings() = pgp_runner::Settings{};
    EXPECT_THROW(app::velkor_main({letter}), platform::ScriptExhausted);
    EXPECT_EQ(text_at(31, 6, 18), "Decryption Options");
    EXPECT_FALSE(contains(row_text(17), "Velkor v 3.2a"));

    SetUp();
    pgp_runner::settings() = pgp_runner::Settings{};
    term().push_char(screen::key::enter);
    term().push_char('x', 1000);  // PGP's last screen
    EXPECT_EQ(app::velkor_main({letter}), 0);
    // (The key ring setting may follow, when an earlier test of this
    // process left a listing's layout behind.)
    const std::string ran = platform::current_directory() + "\n" + letter + "\n";
    EXPECT_EQ(velkor_test::read_file(home / "record").substr(0, ran.size()), ran);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
    EXPECT_FALSE(platform::file_exists(home / "OUTPUT.1"));
}

// Without a public key ring file the key pair offer comes after the title
// screen; PGP is the recording stand-in, found in PGPPATH.
class KeyRingCheckTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::filesystem::copy_file(VELKOR_RECORDING_PGP, home / "pgp");
        // What the stand-in prints: a listing of one key, for the listings
        // gathered after the key generation.
        home.write("listing",
                   "\nKey ring: 'pubring.pgp'\nType Bits/KeyID    Date       User ID\n"
                   "pub  1024/5A3C19E7 1995/03/14 Anna <a@example.org>\n");
        pgp_runner::settings() = pgp_runner::Settings{};
    }
    velkor_test::TempDir home;
    velkor_test::TempDir no_programs;
    velkor_test::ScopedEnv pgppath{"PGPPATH", home.str()};
    velkor_test::ScopedEnv path{"PATH", no_programs.str()};
    std::string log = home / "log";
    velkor_test::ScopedEnv logging{"VELKOR_PGP_LOG", log};
    velkor_test::ScopedEnv listing{"VELKOR_PGP_STDOUT", home / "listing"};
};

TEST_F(KeyRingCheckTest, DecliningTheOfferEndsTheProgram) {
    home.write("OUTPUT.2", "a listing left behind\n");
    term().push_char('x');  // the title screen
    term().push_char('n', 1000);
    // Only the offer takes the "n": the menu would wait for more.
    EXPECT_EQ(app::velkor_main({}), 0);
    EXPECT_EQ(term().children_started, 0);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(std::filesystem::exists(home / "OUTPUT.2")) << "the listings are wiped";
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup);
    EXPECT_EQ(term().scripted_left(), 0u);
}

TEST_F(KeyRingCheckTest, AcceptingRunsTheKeyGenerationAndThenTheMenu) {
    term().push_char('x');               // the title screen
    term().push_char('y');               // create the pair
    term().push_char('x', 1000);         // PGP's last screen
    term().push_char('n', 1000);         // MyName stays as it is
    term().push_char(screen::key::esc);  // the main menu: to Quit
    term().push_char(screen::key::enter);
    EXPECT_EQ(app::velkor_main({}), 0);
    // The key generation, then the three listings of the interactive run.
    const std::string ring = home / "pubring.pgp";
    EXPECT_EQ(velkor_test::read_file(log),
              "[-kg]\n[-kv][*][" + ring + "]\n[-kc][*][" + ring + "]\n[-kvc][*][" + ring + "]\n");
    EXPECT_EQ(pgp_runner::settings().pgp_exe.str(), home / "pgp");
    EXPECT_EQ(term().scripted_left(), 0u);
}

// After the key pair offer made the first key, Velkor offers to make it
// MyName ("0x" and its key ID) in config.txt, which keeps its other lines
// and its mode; No writes nothing.
TEST_F(KeyRingCheckTest, TheFirstKeyIsOfferedAsMyName) {
    struct Case {
        std::uint8_t answer;
        std::string config_before;  // empty: no config.txt
        std::string config_after;
    };
    const std::vector<Case> cases = {
        {'y', "", "MyName = \"0x5A3C19E7\"\n"},
        {'n', "", ""},
        {'y', "Armor = on\r\n# MyName is set below\r\n  myname = Old Name\r\nTextMode = on",
         "Armor = on\r\n# MyName is set below\r\nMyName = \"0x5A3C19E7\"\r\nTextMode = on\r\n"},
        {'n', "Armor = on\n", "Armor = on\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(home / "config.txt");
        if (!c.config_before.empty()) home.write("config.txt", c.config_before, 0640);
        std::string question;
        term().on_present = [&question](const platform::CellGrid&) {
            if (question.empty() && row_text(22).find("MyName") != std::string::npos)
                question = row_text(7) + "|" + row_text(10);
        };
        term().push_char('x');               // the title screen
        term().push_char('y');               // create the pair
        term().push_char('x', 1000);         // PGP's last screen
        term().push_char(c.answer, 1000);    // the MyName question
        term().push_char(screen::key::esc);  // the main menu: to Quit
        term().push_char(screen::key::enter);
        EXPECT_EQ(app::velkor_main({}), 0);
        term().on_present = nullptr;
        EXPECT_NE(question.find("Your Own Key"), std::string::npos) << question;
        EXPECT_NE(question.find("0x5A3C19E7  Anna <a@example.org>"), std::string::npos)
            << question;
        EXPECT_EQ(velkor_test::read_file(home / "config.txt"), c.config_after);
        EXPECT_EQ(pgp_runner::settings().my_name.str(), c.answer == 'y' ? "0X5A3C19E7" : "");
        if (!c.config_before.empty()) {
            EXPECT_EQ(std::filesystem::status(home / "config.txt").permissions(),
                      std::filesystem::perms(0640));
        }
        EXPECT_EQ(term().scripted_left(), 0u);
        std::filesystem::remove(home / "log");
    }
}

TEST_F(KeyRingCheckTest, AnExistingKeyRingSkipsTheOffer) {
    home.write("pubring.pgp", "");
    pgp_runner::settings().key_ring = home / "pubring.pgp";
    EXPECT_TRUE(app::key_ring_found_or_created());
    EXPECT_EQ(term().children_started, 0);
    EXPECT_EQ(term().presents, 0) << "nothing shown";
}

}  // namespace
