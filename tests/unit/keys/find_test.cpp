// Find in the key browser and in recipient selection, headless: a match in
// each field (user ID, e-mail address, key ID, fingerprint with the blanks
// left out), without regard to case, the search from the highlighted key
// round to the first, Enter, Esc, Ctrl-N in the field and after it, "not
// found", the details panel following, the bottom row put back, and the
// help lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/choose_recipients.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys/key_finder.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "screen/keys.hpp"
#include "support/contains.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::TestKey;

constexpr std::uint8_t ctrl_f = 6, ctrl_n = 14;

// Six keys; Bruno's name is in Emil's too, three addresses end in
// example.net, and the fingerprints are told apart by their groups.
std::vector<TestKey> find_ring() {
    return {
        {"Anna Lindqvist <anna@example.org>", "5A3C19E7",
         "1111 2222 3333 4444 5555  6666 7777 8888 9999 AAAA"},
        {"Bruno Marek <bruno@example.net>", "0C44D21B",
         "B001 B002 B003 B004 B005  B006 B007 B008 B009 B00A"},
        {"Chidi Okafor <chidi@example.com>", "9E01F6A8",
         "C001 C002 C003 C004 C005  C006 C007 C008 C009 C00A"},
        {"Dora Wexler <dora@example.net>", "47B2AC0D",
         "D001 D002 D003 D004 D005  D006 D007 D008 D009 D00A"},
        {"Emil Bruns <emil@post.example>", "E3110005",
         "E001 E002 E003 E004 E005  E006 E007 E008 E009 E00A"},
        {"Fatima Sy <fatima@example.net>", "F7000006",
         "F001 F002 F003 F004 F005  F006 F007 F008 F009 F00A"},
    };
}

const std::string bottom_line =
    "Spacebar to checkmark UserID - Arrow or mouse to view keys - ESC to quit";

class FindTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        pgp_runner::settings().pgp_dir = dir.str();
        pgp_runner::settings().key_ring = dir / "pubring.pgp";
        keys_test::use_keys(find_ring());
    }
    // Runs the browser until it waits for a key the script does not hold.
    void browse() { EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted); }
    // The name in the details panel, and the entry the list highlights.
    static std::string shown_name() { return value_at(16, 9, 40); }
    static std::string highlighted_entry() {
        for (int row = 2; row <= 6; ++row)
            if (char_at(2, row) == 16) return value_at(5, row, 15);
        return "";
    }
    void find(const std::string& text) {
        keys().type('/');
        keys().type(text);
    }
};

TEST_F(FindTest, TheFinderMatchesEachFieldWithoutRegardToCase) {
    const keys::KeyFinder finder(keys::key_data());
    ASSERT_EQ(finder.count(), 6);
    struct Case {
        std::string text;
        int start;
        int found;  // 0: none
    };
    const std::vector<Case> cases = {
        {"wexler", 1, 4},         // the user ID
        {"DORA W", 1, 4},         // a blank inside the user ID counts
        {"EXAMPLE.COM", 1, 3},    // the e-mail address
        {"@post.", 1, 5},         //
        {"c44d2", 1, 2},          // the key ID
        {"0x9E01F6A8", 1, 3},     // the key ID as PGP writes it
        {"44445555", 1, 1},       // the fingerprint across a group...
        {"5555 6666", 1, 1},      // ...and across the two blanks in its middle
        {"e00 3e0 04", 1, 5},     // blanks are ignored in the typed text too
        {"0xD006D007", 1, 4},     //
        {"bru", 1, 2},            // from the first key on
        {"bru", 2, 2},            // the key where the search starts counts
        {"bru", 3, 5},            // Emil Bruns after Bruno
        {"bru", 6, 2},            // from the last key round to the first
        {"example.net", 5, 6},    //
        {"nobody", 1, 0},         // no match
        {"", 1, 0},               // nothing typed finds nothing
        {"5a3c19e7 1111", 1, 0},  // a text never spans two fields
        {"0x", 1, 0},             // "0x" alone is no key ID
    };
    for (const Case& c : cases)
        EXPECT_EQ(finder.find_from(c.start, c.text), c.found) << c.text << " from " << c.start;
    EXPECT_TRUE(finder.matches(4, "Wex"));
    EXPECT_FALSE(finder.matches(3, "Wex"));
    EXPECT_FALSE(finder.matches(7, "Wex"));
}

TEST_F(FindTest, TypingMovesTheHighlightAndTheDetailsFollow) {
    find("wex");
    browse();
    EXPECT_EQ(highlighted_entry(), "Dora Wexler");
    EXPECT_EQ(shown_name(), "Dora Wexler");
    EXPECT_EQ(value_at(61, 10, 8), "47B2AC0D");
    // The field on row 25, the cursor behind the text.
    EXPECT_EQ(row_text(25), "Find: wex" + std::string(71, ' '));
    EXPECT_EQ(attr_at(1, 25), 0x0E);
    EXPECT_EQ(attr_at(7, 25), 0x0F);
    EXPECT_EQ(platform::cursor().col, 10);
    EXPECT_EQ(platform::cursor().row, 25);
}

// A character the screen cannot show is refused with a notice, never
// dropped silently; what was typed stays, and typing goes on after it.
TEST_F(FindTest, ACharacterTheScreenCannotShowIsRefusedWithANotice) {
    bool noticed = false;
    term().on_present = [&](const platform::CellGrid& cells) {
        const platform::CellGrid saved = platform::cells_view();
        platform::cells() = cells;
        if (velkor_test::contains(row_text(11), "The character U+015B cannot be shown"))
            noticed = true;
        platform::cells() = saved;
    };
    find("we");
    term().push(codec::InputEvent::unshowable_character(U'\u015b'));
    keys().type('x', 1000);  // closes the notice
    keys().type("x");
    browse();
    term().on_present = nullptr;
    EXPECT_TRUE(noticed);
    EXPECT_EQ(row_text(25), "Find: wex" + std::string(71, ' '));
    EXPECT_EQ(highlighted_entry(), "Dora Wexler");
}

TEST_F(FindTest, EnterKeepsTheHighlightAndPutsTheBottomLineBack) {
    find("chidi@");
    keys().keys({key::enter, key::down});
    browse();
    // Enter kept Chidi; the list's own keys work again: Down went on to Dora.
    EXPECT_EQ(highlighted_entry(), "Dora Wexler");
    EXPECT_EQ(shown_name(), "Dora Wexler");
    EXPECT_EQ(text_at(4, 25, 72), bottom_line);
    EXPECT_EQ(attr_at(4, 25), 0x0C);
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
}

TEST_F(FindTest, EscPutsTheHighlightBackAndLeavesTheBrowserRunning) {
    keys().keys({key::down});
    find("fatima");
    keys().keys({key::esc});
    browse();
    EXPECT_EQ(highlighted_entry(), "Bruno Marek");
    EXPECT_EQ(shown_name(), "Bruno Marek");
    EXPECT_EQ(text_at(4, 25, 72), bottom_line);
    EXPECT_FALSE(keys::key_browser_state().quit);
}

TEST_F(FindTest, CtrlNGoesToTheNextMatchRoundTheRing) {
    struct Step {
        std::vector<std::uint8_t> keys;
        std::string entry;
    };
    // "example.net": Bruno, Dora, Fatima, then Bruno again.
    const std::vector<Step> steps = {
        {{}, "Bruno Marek"},
        {{ctrl_n}, "Dora Wexler"},
        {{ctrl_n, ctrl_n}, "Fatima Sy"},
        {{ctrl_n, ctrl_n, ctrl_n}, "Bruno Marek"},
        // After the field closed, Ctrl-N opens it with the last text.
        {{key::enter, ctrl_n}, "Dora Wexler"},
        {{key::enter, ctrl_n, ctrl_n}, "Fatima Sy"},
    };
    for (const Step& s : steps) {
        keys_test::use_keys(find_ring());
        find("example.net");
        for (std::uint8_t k : s.keys)
            keys().type(k);
        browse();
        EXPECT_EQ(highlighted_entry(), s.entry) << s.keys.size();
        EXPECT_EQ(shown_name(), s.entry) << s.keys.size();
        EXPECT_EQ(text_at(1, 25, 17), "Find: example.net") << s.keys.size();
    }
}

TEST_F(FindTest, NoMatchSaysNotFoundAndTheHighlightStays) {
    struct Case {
        int backspaces;
        std::string field;
        std::string entry;
    };
    // "dorazz" finds nothing and the highlight stays on Dora; taking the
    // letters back finds again; taking everything back returns to where
    // the find started.
    for (const Case& c :
         {Case{0, "Find: dorazz  not found", "Dora Wexler"}, Case{2, "Find: dora", "Dora Wexler"},
          Case{6, "Find:", "Anna Lindqvist"}}) {
        find("dorazz");
        for (int i = 0; i < c.backspaces; ++i)
            keys().keys({key::backspace});
        browse();
        EXPECT_EQ(value_at(1, 25), c.field) << c.backspaces;
        EXPECT_EQ(highlighted_entry(), c.entry) << c.backspaces;
        EXPECT_EQ(shown_name(), c.entry) << c.backspaces;
        if (c.backspaces == 0) {
            EXPECT_EQ(attr_at(15, 25), 0x0C) << "not found, light red";
        }
    }
}

TEST_F(FindTest, CtrlFOpensItAndAnotherKeyEndsItThenDoesItsWork) {
    keys().type(ctrl_f);
    keys().type("okafor");
    keys().keys({key::up});
    browse();
    // Up closed the field at Chidi and then moved on to Bruno.
    EXPECT_EQ(highlighted_entry(), "Bruno Marek");
    EXPECT_EQ(text_at(4, 25, 72), bottom_line);
    // Space in the field is part of the text, not a check mark.
    keys_test::use_keys(find_ring());
    find("sy");
    keys().keys({' ', key::enter, ' ', key::f3});
    browse();
    EXPECT_EQ(composed_for, "0xF7000006 ");
}

TEST_F(FindTest, RecipientSelectionFindsToo) {
    // Ctrl-N before any find does nothing; Esc in the field only closes it
    // (the selection goes on); Enter in the field does not end the list.
    keys().type(ctrl_n);
    find("e3110005");
    keys().keys({key::esc});
    find("fatima");
    keys().keys({key::enter, ' ', key::enter});
    keys::choose_recipients(compose);
    EXPECT_EQ(composed_for, "0xF7000006 ");
}

TEST_F(FindTest, TheHelpScreensTellOfIt) {
    std::string line;
    term().on_present = [&](const platform::CellGrid&) {
        if (line.empty() && text_at(37, 3, 7) == "H E L P") line = value_at(5, 20, 75);
    };
    keys().keys({key::f1, 'x'});
    browse();
    term().on_present = nullptr;
    EXPECT_EQ(line, "Press / or Ctrl-F to find a key by name, e-mail, key ID or fingerprint.");
}

}  // namespace
