// F2's menu in the key browser: its box, the help of each item, the PGP
// command of each operation and what the browser is told afterwards, and
// the extract file name prompt.

#include "keys/key_operations_menu.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codec/text.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys/pgp_arguments.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"
#include "screen/tag_list.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/temp_dir.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using velkor_test::HeadlessTest;
using velkor_test::KeyScript;
using velkor_test::read_file;
using velkor_test::ScopedEnv;
using velkor_test::TempDir;


class KeyOperationsTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        pgp_runner::settings().pgp_exe = VELKOR_RECORDING_PGP;
        pgp_runner::settings().key_ring = "/k/pubring.pgp";
        keys_test::use_keys({{"Alice Smith <alice>", "5A3C19E7", keys_test::fingerprint_for(1)}});
        // The browser's screen, as its key handler saved it.
        fill_area(1, 1, 80, 25, 14, 1, '.');
        save_screen(9);
    }

    // The arguments PGP received, one a line; empty when PGP did not run.
    std::string recorded() const {
        const std::string all = read_file(record);
        const auto first = all.find('\n');
        return first == std::string::npos ? "" : all.substr(first + 1);
    }
    static bool browser_screen_back() {
        return area_has_attr(1, 1, 80, 25, 0x1E) && text_at(1, 1, 2000) == std::string(2000, '.');
    }

    std::string record = dir / "record";
    ScopedEnv recording{"VELKOR_PGP_RECORD", record};
};

TEST_F(KeyOperationsTest, TheMenuBoxInMagentaWithItsSevenItems) {
    EXPECT_THROW(keys::key_operations_menu(keys::key_data(), 1), platform::ScriptExhausted);
    // Longest numbered item 38 wide: the frame spans columns 14 to 65, rows 7 to 18.
    EXPECT_EQ(char_at(14, 7), 218);
    EXPECT_EQ(char_at(65, 18), 217);
    EXPECT_EQ(attr_at(14, 7), 0x50);
    EXPECT_EQ(text_at(33, 8, 14), "Key Management");
    EXPECT_EQ(attr_at(33, 8), 0x5F);
    const std::vector<std::string> items = {"1   Delete this key from your key ring",
                                            "2   Copy this key to an external file",
                                            "3   Indicate your trust in this person",
                                            "4   Certify this key as valid",
                                            "5   Remove signature(s) from this key",
                                            "6   Disable or reenable this key",
                                            "7   Quit"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int row = 10 + static_cast<int>(i);
        EXPECT_EQ(text_at(21, row, static_cast<int>(items[i].size())), items[i]);
        EXPECT_EQ(attr_at(22, row), i == 0 ? 0x4F : 0x57) << row;
    }
    EXPECT_EQ(char_at(20, 10), 16);
    EXPECT_EQ(attr_at(20, 10), 0x40);
}

TEST_F(KeyOperationsTest, F1ShowsTheHighlightedItemsHelp) {
    struct Case {
        int item;
        std::string title;
        std::vector<std::string> lines;  // rows 11 to 16
    };
    const std::vector<Case> cases = {
        {1,
         "Delete a Key",
         {"Just as you can add or remove physical keys from",
          "your car keys, Velkor will remove the currently",
          "highlighted key from your public key ring.", "",
          "PGP assumes the default keyring to be PUBRING.PGP", ""}},
        {5,
         "Removing Signatures",
         {"As a public key gets traded through PGP's \"web of trust\"",
          "among several people (much like a baseball card), the key",
          "will gradually gain \"signatures\" from others who are",
          "certifying that the key actually belongs to that person.",
          "However these signatories may become obselete for one",
          "reason or another, and you may wish to remove them"}},
        {7,
         "Quit",
         {"", "", "Leave this Key Management menu box without editing",
          "any of the keys on your public key ring.", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;  // rows 9 and 11..16 of the help box
        term().on_present = [&](const platform::CellGrid&) {
            if (char_at(10, 7) == 218 && char_at(70, 20) == 217 && shown.empty())
                for (int row : {9, 11, 12, 13, 14, 15, 16})
                    shown.push_back(codec::trimmed(text_at(11, row, 59)));
        };
        for (int i = 1; i < c.item; ++i)
            keys().press(key::down);
        keys().press(key::f1);
        keys().type('x', 100);  // closes the help box
        keys().type(key::esc);
        keys::key_operations_menu(keys::key_data(), 1);
        term().on_present = nullptr;
        ASSERT_EQ(shown.size(), 7u) << c.title;
        EXPECT_EQ(shown[0], c.title);
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), c.lines);
        EXPECT_FALSE(platform::file_exists(record)) << "Esc runs nothing";
    }
}

TEST_F(KeyOperationsTest, EachOperationRunsItsCommandThenRefreshesOrPutsTheScreenBack) {
    pgp_runner::settings().my_name = "ALICE";
    // The key goes by its ID, and PGP is told the ring it is on.
    const std::string ring = "+pubring=/k/pubring.pgp\n";
    struct Case {
        char digit;
        std::string typed;  // at the extract prompt
        std::string arguments;
        bool refresh;
    };
    const std::vector<Case> cases = {
        {'1', "", "-kr\n0x5A3C19E7\n/k/pubring.pgp\n" + ring, true},
        {'2', "ALICE.ASC", "-kxa\n0x5A3C19E7\nALICE.ASC\n/k/pubring.pgp\n" + ring, false},
        // the twelve cells scroll over a whole path, which reaches PGP whole
        {'2', "/home/anna/" + std::string(300, 'k') + ".asc",
         "-kxa\n0x5A3C19E7\n/home/anna/" + std::string(300, 'k') + ".asc\n/k/pubring.pgp\n" +
             ring,
         false},
        {'3', "", "-ke\n0x5A3C19E7\n/k/pubring.pgp\n" + ring, true},
        {'4', "", "-ks\n0x5A3C19E7\n-u\nALICE\n/k/pubring.pgp\n" + ring, true},
        {'5', "", "-krs\n0x5A3C19E7\n/k/pubring.pgp\n" + ring, true},
        // PGP has changed the key: the ring is listed again
        {'6', "", "-kd\n0x5A3C19E7\n/k/pubring.pgp\n" + ring, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(record);
        tag_list_settings().finish_list = false;
        keys::key_browser_state().regather = false;
        fill_area(1, 1, 80, 25, 14, 1, '.');
        save_screen(9);
        keys().type(static_cast<std::uint8_t>(c.digit));
        if (!c.typed.empty()) {
            keys().type(c.typed);
            keys().type(key::enter);
        }
        keys().type('x', 1000);  // PGP's last screen stays until a key
        keys::key_operations_menu(keys::key_data(), 1);
        EXPECT_EQ(recorded(), c.arguments) << c.digit;
        EXPECT_EQ(tag_list_settings().finish_list, c.refresh) << c.digit;
        EXPECT_EQ(keys::key_browser_state().regather, c.refresh) << c.digit;
        if (c.refresh) {
            EXPECT_EQ(text_at(1, 1, 2000), std::string(2000, ' ')) << c.digit;
        } else {
            EXPECT_TRUE(browser_screen_back()) << c.digit << dump();
            EXPECT_FALSE(screen_saved(9)) << "the snapshot is discarded";
        }
    }
}

TEST_F(KeyOperationsTest, QuitAndEscRunNothing) {
    for (std::uint8_t k : {std::uint8_t{'7'}, key::esc}) {
        keys().keys({k});
        keys::key_operations_menu(keys::key_data(), 1);
        EXPECT_FALSE(platform::file_exists(record));
        EXPECT_FALSE(tag_list_settings().finish_list);
        EXPECT_FALSE(keys::key_browser_state().regather);
    }
}

TEST_F(KeyOperationsTest, TheExtractPromptItsFieldAndLeavingIt) {
    keys().type('2');
    EXPECT_THROW(keys::key_operations_menu(keys::key_data(), 1), platform::ScriptExhausted);
    // A single black frame on magenta from column 19, row 21 to column 61, row 23.
    EXPECT_EQ(char_at(19, 21), 218);
    EXPECT_EQ(char_at(61, 23), 217);
    EXPECT_EQ(attr_at(19, 21), 0x50);
    EXPECT_EQ(text_at(20, 22, 29), "File name to extract key to: ");
    EXPECT_EQ(attr_at(20, 22), 0x5F);
    // Twelve cells of field, black on light grey, padded with character 255.
    for (int col = 49; col <= 60; ++col) {
        EXPECT_EQ(char_at(col, 22), 255) << col;
        EXPECT_EQ(attr_at(col, 22), 0x70) << col;
    }
    EXPECT_EQ(platform::cursor().col, 49) << "the cursor starts at the first cell";

    // Esc after typing, and Enter on an empty field, run nothing and put the
    // screen back.
    for (const std::string& typed : {std::string("BOB.ASC\x1b"), std::string("\r")}) {
        fill_area(1, 1, 80, 25, 14, 1, '.');
        save_screen(9);
        keys().type('2');
        keys().type(typed);
        keys::key_operations_menu(keys::key_data(), 1);
        EXPECT_FALSE(platform::file_exists(record));
        EXPECT_TRUE(browser_screen_back()) << dump();
        EXPECT_FALSE(tag_list_settings().finish_list);
    }
}

}  // namespace
