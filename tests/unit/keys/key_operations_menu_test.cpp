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


// Runs the menu on scripted keys against a program that stands in for PGP and writes its arguments
// to a file. Each test queues its keys first and then calls the menu, which either returns or
// throws ScriptExhausted when it wants a key that was not scripted. The outcome is read from the
// recorded arguments, the cell grid and the two flags finish_list and regather. Snapshot 9 stands
// for the browser's screen, so it has to be saved before every call whose screen is checked
// afterwards.
class KeyOperationsTest : public keys_test::KeysScreenTest {
  protected:
    // The base class goes first, because the settings, the ring and the screen made here build on
    // its set-up. The ring holds one key, so tests that pass highlight 1 mean Alice.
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
        // The record's first line is dropped, so the expected strings start with PGP's option: a
        // file of "x\n-kg\n" gives "-kg\n". A file without a newline gives an empty string.
        const std::string all = read_file(record);
        const auto first = all.find('\n');
        return first == std::string::npos ? "" : all.substr(first + 1);
    }
    // Text and colours must both match what SetUp painted: foreground 14 on background 1 is
    // attribute 0x1E, and 80 columns by 25 rows are 2000 dots, read across the row ends. A
    // leftover piece of a menu or prompt fails one check or the other.
    static bool browser_screen_back() {
        return area_has_attr(1, 1, 80, 25, 0x1E) && text_at(1, 1, 2000) == std::string(2000, '.');
    }

    // Declared before the environment variable that is initialised from it, since members are
    // constructed in declaration order. Both exist before SetUp runs.
    std::string record = dir / "record";
    ScopedEnv recording{"VELKOR_PGP_RECORD", record};
};

TEST_F(KeyOperationsTest, TheMenuBoxInMagentaWithItsNineItems) {
    // No key is scripted, so the menu draws itself, asks for a key and throws. The exception
    // leaves the finished box in the grid for the checks below.
    EXPECT_THROW(keys::key_operations_menu(keys::key_data(), 1), platform::ScriptExhausted);
    // Longest numbered item 38 wide: the frame spans columns 14 to 65, rows 6 to 19.
    EXPECT_EQ(char_at(14, 6), 218);
    EXPECT_EQ(char_at(65, 19), 217);
    EXPECT_EQ(attr_at(14, 6), 0x50);
    // The 14 letters take columns 33 to 46, which centres them in the frame: 33 + 46 and 14 + 65
    // both make 79.
    EXPECT_EQ(text_at(33, 7, 14), "Key Management");
    EXPECT_EQ(attr_at(33, 7), 0x5F);
    const std::vector<std::string> items = {"1   Delete this key from your key ring",
                                            "2   Copy this key to an external file",
                                            "3   Indicate your trust in this person",
                                            "4   Certify this key as valid",
                                            "5   Remove signature(s) from this key",
                                            "6   Disable or reenable this key",
                                            "7   Create a new key pair",
                                            "8   Change the pass phrase of your key",
                                            "9   Quit"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int row = 9 + static_cast<int>(i);
        EXPECT_EQ(text_at(21, row, static_cast<int>(items[i].size())), items[i]);
        // The menu opens on its first item, so only row 9 has the highlight, white on red (0x4F).
        // The other rows stay light grey on magenta (0x57).
        EXPECT_EQ(attr_at(22, row), i == 0 ? 0x4F : 0x57) << row;
    }
    // The highlight's pointer, character 16, stands in the column just left of the item text.
    EXPECT_EQ(char_at(20, 9), 16);
    EXPECT_EQ(attr_at(20, 9), 0x40);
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
         "Creating a Key Pair",
         {"PGP will make a new pair of keys for you: a public key",
          "that you give to others and a secret key that you keep.",
          "It asks for the size of the key, for your user ID (your",
          "name and e-mail address) and for a pass phrase that",
          "protects the secret key.  Choose a pass phrase that is",
          "long and that you will remember; it cannot be recovered."}},
        {8,
         "Changing Your Pass Phrase",
         {"The pass phrase protects your secret key.  PGP first asks",
          "whether to add a user ID to your key, then whether to",
          "change the pass phrase: you type the one you have now",
          "and the new one twice.  Velkor runs this on your own key:",
          "the highlighted key when it is yours, otherwise your key",
          "on this ring."}},
        {9,
         "Quit",
         {"", "", "Leave this Key Management menu box without editing",
          "any of the keys on your public key ring.", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;  // rows 9 and 11..16 of the help box
        // The help box is gone again by the time the menu returns, so its text is caught while it
        // is being presented. The two corners tell it from the menu's own frame, and the empty
        // check keeps the first sight of it only. Trimming lets blank rows compare equal to "".
        term().on_present = [&](const platform::CellGrid&) {
            if (char_at(10, 7) == 218 && char_at(70, 20) == 217 && shown.empty())
                for (int row : {9, 11, 12, 13, 14, 15, 16})
                    shown.push_back(codec::trimmed(text_at(11, row, 59)));
        };
        // The highlight starts on item 1, so item n takes n - 1 presses: four for item 5, none for
        // item 1.
        for (int i = 1; i < c.item; ++i)
            keys().press(key::down);
        keys().press(key::f1);
        keys().type('x', 100);  // closes the help box
        // With the help closed the menu waits again; Esc makes it return, where an empty script
        // would throw.
        keys().type(key::esc);
        keys::key_operations_menu(keys::key_data(), 1);
        // The hook refers to this pass's local variables, so it is taken off before they go out of
        // scope.
        term().on_present = nullptr;
        // Stops the test if the box was never seen, since the next lines index into the vector.
        ASSERT_EQ(shown.size(), 7u) << c.title;
        EXPECT_EQ(shown[0], c.title);
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), c.lines);
        EXPECT_FALSE(platform::file_exists(record)) << "Esc runs nothing";
    }
}

TEST_F(KeyOperationsTest, EachOperationRunsItsCommandThenRefreshesOrPutsTheScreenBack) {
    // The name that item 4 passes to PGP after -u; the other commands expected below do not
    // contain it.
    pgp_runner::settings().my_name = "ALICE";
    // The key goes by its ID, and PGP is told the ring it is on.
    const std::string ring = "+pubring=/k/pubring.pgp\n";
    struct Case {
        char digit;
        std::string typed;  // at the extract prompt
        std::string arguments;
        // Whether the operation may have changed the ring. Only the copy to a file leaves it as it
        // was.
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
        // a new key pair names no key; PGP puts it on the ring shown
        {'7', "", "-kg\n" + ring, true},
    };
    for (const Case& c : cases) {
        // Without this, an operation that failed to start PGP could pass on the record of the case
        // before.
        std::filesystem::remove(record);
        // Both flags are lowered by hand, as a case that raised them would otherwise decide the
        // result of the next one.
        tag_list_settings().finish_list = false;
        keys::key_browser_state().regather = false;
        // The case before has either blanked the screen or used up the snapshot, so both are made
        // anew.
        fill_area(1, 1, 80, 25, 14, 1, '.');
        save_screen(9);
        keys().type(static_cast<std::uint8_t>(c.digit));
        // Only item 2 prompts for a name. For the others the next scripted key is the one that
        // leaves PGP's screen.
        if (!c.typed.empty()) {
            keys().type(c.typed);
            keys().type(key::enter);
        }
        keys().type('x', 1000);  // PGP's last screen stays until a key
        keys::key_operations_menu(keys::key_data(), 1);
        EXPECT_EQ(recorded(), c.arguments) << c.digit;
        EXPECT_EQ(tag_list_settings().finish_list, c.refresh) << c.digit;
        EXPECT_EQ(keys::key_browser_state().regather, c.refresh) << c.digit;
        // After a change to the ring the old browser screen is out of date, so a blank screen is
        // expected in place of the snapshot.
        if (c.refresh) {
            EXPECT_EQ(text_at(1, 1, 2000), std::string(2000, ' ')) << c.digit;
        } else {
            EXPECT_TRUE(browser_screen_back()) << c.digit << dump();
            EXPECT_FALSE(screen_saved(9)) << "the snapshot is discarded";
        }
    }
}

// The pass phrase is changed on the user's own key (PGP's "*" in the
// trust table): the highlighted key when it is one, else the only one.
TEST_F(KeyOperationsTest, ThePassPhraseChangesOnYourOwnKey) {
    const std::string ring = "+pubring=/k/pubring.pgp\n";
    // Builds a ring entry; n picks a distinct fingerprint, and own marks the key as the user's.
    auto key = [](const char* name, const char* id, unsigned n, bool own) {
        keys_test::TestKey k{name, id, keys_test::fingerprint_for(n)};
        k.own = own;
        return k;
    };
    const auto alice = key("Alice Smith <alice>", "5A3C19E7", 1, false);
    const auto bruno = key("Bruno Marek <bruno>", "0C44D21B", 2, true);
    const auto chidi = key("Chidi Okafor <chidi>", "9E01F6A8", 3, true);
    struct Case {
        std::vector<keys_test::TestKey> ring;
        // Counts from 1, in the order of the ring above.
        int highlighted;
        std::string arguments;  // empty: nothing runs, a box says why
        std::string box_title;
    };
    // With Alice highlighted, who is not the user's key, the number of own keys decides: one
    // (Bruno) is taken without asking, while two or none run nothing and bring up a box. With
    // Chidi highlighted the choice is plain although Bruno is an own key too.
    const std::vector<Case> cases = {
        {{alice, bruno}, 2, "-ke\n0x0C44D21B\n/k/pubring.pgp\n" + ring, ""},
        {{alice, bruno}, 1, "-ke\n0x0C44D21B\n/k/pubring.pgp\n" + ring, ""},
        {{alice, bruno, chidi}, 3, "-ke\n0x9E01F6A8\n/k/pubring.pgp\n" + ring, ""},
        {{alice, bruno, chidi}, 1, "", "Which of Your Keys?"},
        {{alice}, 1, "", "No Key of Your Own"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(record);
        keys_test::use_keys(c.ring);
        tag_list_settings().finish_list = false;
        fill_area(1, 1, 80, 25, 14, 1, '.');
        save_screen(9);
        std::string title;
        // Keeps the title of the first box seen with its corner at column 10, row 7. It stays
        // empty when PGP runs straight away.
        term().on_present = [&](const platform::CellGrid&) {
            if (char_at(10, 7) == 218 && title.empty()) title = codec::trimmed(text_at(11, 9, 59));
        };
        keys().type('8');
        // Serves both outcomes: it leaves PGP's last screen or closes the box that explains why
        // nothing ran.
        keys().type('x', 1000);
        keys::key_operations_menu(keys::key_data(), c.highlighted);
        term().on_present = nullptr;
        EXPECT_EQ(recorded(), c.arguments) << c.highlighted;
        EXPECT_EQ(tag_list_settings().finish_list, !c.arguments.empty());
        if (c.arguments.empty()) {
            EXPECT_EQ(title, c.box_title);
            EXPECT_TRUE(browser_screen_back()) << dump();
        }
    }
}

TEST_F(KeyOperationsTest, QuitAndEscRunNothing) {
    // Item 9's digit and Esc must end the menu alike, each with a single key, or the call would
    // throw.
    for (std::uint8_t k : {std::uint8_t{'9'}, key::esc}) {
        keys().keys({k});
        keys::key_operations_menu(keys::key_data(), 1);
        EXPECT_FALSE(platform::file_exists(record));
        EXPECT_FALSE(tag_list_settings().finish_list);
        EXPECT_FALSE(keys::key_browser_state().regather);
    }
}

TEST_F(KeyOperationsTest, TheExtractPromptItsFieldAndLeavingIt) {
    keys().type('2');
    // The script ends at the prompt, so the exception leaves the empty field on the screen.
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
        // The call above ended in an exception with the prompt still drawn, so the browser's
        // screen is painted and saved again.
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
