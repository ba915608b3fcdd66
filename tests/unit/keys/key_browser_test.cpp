// The key browser, headless: its screen by cells, the details of keys with
// 0, 5 and 6 signatures, the user's own key, the trust words, the details
// following every move of the highlight, F1, F3, F4, F5 and the refresh
// cycle, and rings without key data or with more than 255 keys.

#include "keys/key_browser.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/text.hpp"
#include "keys/key_browser_screen.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys/key_details.hpp"
#include "keys/recipient_string.hpp"
#include "keys/user_id_list.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/snapshots.hpp"
#include "screen/tag_list.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/mouse_script.hpp"
#include "support/temp_dir.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::fingerprint_for;
using keys_test::TestKey;
using velkor_test::HeadlessTest;
using velkor_test::KeyScript;
using velkor_test::MouseScript;
using velkor_test::read_file;
using velkor_test::TempDir;

// The ring of PGP's own examples: the user's own key, certified keys, an
// unknown signer, a disabled key, a revoked key.
std::vector<TestKey> example_ring() {
    // The fields are positional: user ID, key ID, fingerprint, trust of the owner, validity, then
    // the signatures as {trust, signer}. The two flags that may follow are revoked and disabled,
    // in that order, so the third key (false, true) is disabled and the fourth (true) revoked. The
    // tests show a signature the other way round, as "signer | trust".
    return {
        {"Anna Lindqvist <anna@example.org>",
         "5A3C19E7",
         fingerprint_for(4),
         "ultimate",
         "complete",
         {{"ultimate", "Anna Lindqvist <anna@example.org>"}}},
        {"Bruno Marek <bruno@example.net>",
         "0C44D21B",
         fingerprint_for(3),
         "marginal",
         "complete",
         {{"ultimate", "Anna Lindqvist <anna@example.org>"},
          {"marginal", "Bruno Marek <bruno@example.net>"}}},
        {"Chidi Okafor <chidi@example.com>",
         "9E01F6A8",
         fingerprint_for(2),
         "untrusted",
         "marginal",
         {{"undefined", "(KeyID: 3F8E2277)"},
          {"marginal", "Bruno Marek <bruno@example.net>"},
          {"undefined", "Chidi Okafor <chidi@example.com>"}},
         false,
         true},
        {"Dora Wexler <dora@example.net>",
         "47B2AC0D",
         fingerprint_for(1),
         "untrusted",
         "undefined",
         {{"undefined", "Dora Wexler <dora@example.net>"}},
         true},
    };
}

// The fixture for the browser's tests: a known ring and settings, a way to run the browser up to
// the end of its script, and readers for the signature rows. Many positions in the tests follow
// from this ring: four entries, the longest name 14 characters.
class KeyBrowserTest : public keys_test::KeysScreenTest {
  protected:
    // Tests also call this in the middle of a body, to start a further case from the same ring and
    // settings. Anything a case changes and the next one relies on has to be put back here, or set
    // again by the test after the call.
    void SetUp() override {
        KeysScreenTest::SetUp();
        // Written in capitals while the ring's names are in mixed case, so the own-key line
        // appears only if the match ignores case.
        pgp_runner::settings().my_name = "ANNA";
        pgp_runner::settings().pgp_dir = dir.str();
        pgp_runner::settings().key_ring = dir / "pubring.pgp";
        keys_test::use_keys(example_ring());
    }

    // Runs the browser until it waits for a key the script does not hold.
    void run_until_it_waits() {
        // The browser normally loops until it is ended. When the script runs out, the headless
        // terminal throws instead of waiting, so the browser is left by the exception and the
        // cells and its state stay as they were at that moment. That is what the tests then read.
        // A browser that ends by itself throws nothing and fails here.
        EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted);
    }
    // The signature rows 15 to 19: "signer | trust" each, empty rows and
    // the rows that head a further user ID's signatures left out.
    static std::vector<std::string> signature_rows() {
        // A blank in column 5 with text from column 8 is a signature; text in column 5 is a
        // heading. Both conditions are needed, because a heading's text runs over column 8 too.
        std::vector<std::string> rows;
        for (int row = 15; row <= 19; ++row)
            if (!value_at(8, row).empty() && char_at(5, row) == ' ')
                rows.push_back(value_at(8, row, 44) + " | " + value_at(53, row));
        return rows;
    }
    // The same rows whole: a heading as its text from column 5, a signature
    // as "signer | trust".
    static std::vector<std::string> certification_rows() {
        // The rows are kept in screen order, so a test can check under which heading a signature
        // stands, which signature_rows cannot tell.
        std::vector<std::string> rows;
        for (int row = 15; row <= 19; ++row) {
            // Column 5 is tested first: a heading also fills column 8 and would otherwise be read
            // as a signature.
            if (char_at(5, row) != ' ')
                rows.push_back(value_at(5, row));
            else if (!value_at(8, row).empty())
                rows.push_back(value_at(8, row, 44) + " | " + value_at(53, row));
        }
        return rows;
    }
};

TEST_F(KeyBrowserTest, TheScreenByCells) {
    // With no key scripted, the browser draws its first screen with entry 1 highlighted and then
    // stops.
    run_until_it_waits();
    // The list: four entries, frame columns 1 to 21 (longest entry 14), rows 1 to 6.
    EXPECT_EQ(char_at(1, 1), 218);
    // The right edge is the longest name plus 7, here 14 + 7 = 21, and the bottom row is the
    // number of entries plus 2, here 4 + 2 = 6.
    EXPECT_EQ(char_at(21, 6), 217);
    EXPECT_EQ(attr_at(1, 1), 0x1E);
    // The 19 cells between the side lines, columns 2 to 20: the pointer in column 2, the check
    // cell in column 3, the name from column 5 and two blanks after the longest name.
    EXPECT_EQ(text_at(2, 2, 19), "\x10  Anna Lindqvist  ");
    EXPECT_EQ(attr_at(5, 2), 0x4F);
    // The fourth entry, on row 5; a name shorter than the longest is followed by blanks.
    EXPECT_EQ(text_at(5, 5, 14), "Dora Wexler   ");
    EXPECT_EQ(char_at(20, 2), ' ') << "no right marker";
    // The blue area under the short list: columns 1 to 21, rows 7 and 8.
    EXPECT_TRUE(area_has_attr(1, 7, 21, 7, 0x1F));
    // The legend box from column 22 (longest name 14), its lines from column 33.
    EXPECT_EQ(char_at(22, 1), 218);
    // The legend box takes the rest of the width to column 80 and ends on row 7, directly above
    // the details box, however short the list is.
    EXPECT_EQ(char_at(80, 7), 217);
    EXPECT_EQ(attr_at(22, 1), 0x1F);
    const std::vector<std::string> legend = {"F1 - Help", "F2 - Edit/Copy key currently selected",
                                             "F3 - Compose message to checkmarked recipients",
                                             "F4 - Add a new key to current key ring",
                                             "F5 - Choose a different PGP key ring"};
    // Line i of the legend stands on row 2 + i, so the five lines fill rows 2 to 6 inside the box.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const int row = 2 + static_cast<int>(i);
        EXPECT_EQ(text_at(33, row, static_cast<int>(legend[i].size())), legend[i]);
        EXPECT_EQ(attr_at(33, row), 0x1E);
    }
    // The details box and its labels.
    EXPECT_EQ(char_at(1, 8), 218);
    EXPECT_EQ(char_at(80, 24), 217);
    EXPECT_EQ(attr_at(1, 8), 0x1F);
    struct Label {
        int col, row;
        std::string text;
    };
    // The labels differ in colour from the values beside them: 0x17 here, 0x1E for the values
    // checked below.
    for (const Label& l : std::vector<Label>{{8, 9, "UserID: "},
                                             {8, 10, "E-mail: "},
                                             {54, 10, "KeyID: "},
                                             {8, 11, "Fingerprint: "},
                                             {8, 13, "Signatures Attached:"},
                                             {43, 13, "Your Trust of This Person:"}}) {
        EXPECT_EQ(text_at(l.col, l.row, static_cast<int>(l.text.size())), l.text);
        EXPECT_EQ(attr_at(l.col, l.row), 0x17) << l.text;
    }
    const std::string bottom =
        "Spacebar to checkmark UserID - Arrow or mouse to view keys - ESC to quit";
    EXPECT_EQ(text_at(4, 25, 72), bottom);
    EXPECT_EQ(attr_at(4, 25), 0x0C);
    // The first key's values, yellow on blue.
    EXPECT_EQ(value_at(16, 9), "Anna Lindqvist");
    EXPECT_EQ(attr_at(16, 9), 0x1E);
    // Only 37 cells are read, columns 16 to 52, because the KeyID label follows on the same row at
    // column 54.
    EXPECT_EQ(value_at(16, 10, 37), "anna@example.org");
    EXPECT_EQ(text_at(61, 10, 8), "5A3C19E7");
    EXPECT_EQ(attr_at(61, 10), 0x1E);
    EXPECT_EQ(text_at(21, 11, 50), fingerprint_for(4));
    EXPECT_EQ(signature_rows(), std::vector<std::string>{"Anna Lindqvist | ultimate"});
    EXPECT_EQ(value_at(3, 22), "This is your key...");
    // For the user's own key row 22 holds the notice in place of the owner trust, and the validity
    // line on row 23 is left out.
    EXPECT_EQ(value_at(3, 23), "");
}

TEST_F(KeyBrowserTest, TheShortListAreaAndSixCharacterKeyIds) {
    struct Case {
        int keys;
        keys_test::Layout layout;
        int first_blue_row;  // 0: no area
        int key_id_label;
    };
    // The three cases are a list shorter than its area, one that fills it exactly and one that
    // must scroll. With one entry the list ends on row 3, so the blue area starts on row 4; with
    // five it ends on row 7 and no area is left.
    for (const Case& c :
         {Case{1, keys_test::Layout::pgp23a, 4, 56}, Case{5, keys_test::Layout::pgp263, 0, 54},
          Case{7, keys_test::Layout::pgp263, 0, 54}}) {
        std::vector<TestKey> ring;
        // The names differ only in their last digit, so the longest name is 8 characters in each
        // case and the columns stay the same whatever the number of keys.
        for (int i = 0; i < c.keys; ++i)
            ring.push_back({"Person " + std::to_string(i) + " <p@x>",
                            "AB1234" + std::to_string(10 + i),
                            fingerprint_for(static_cast<unsigned>(i))});
        keys_test::use_keys(ring, c.layout);
        // The run before was left by an exception with its screen still in the cells. Without
        // this, leftovers of a longer list could satisfy or spoil the checks of the next case.
        platform::cells().fill(platform::Cell{});
        run_until_it_waits();
        // w = 8 ("Person 0"): the list and the area span columns 1 to 15.
        if (c.first_blue_row != 0) {
            EXPECT_TRUE(area_has_attr(1, c.first_blue_row, 15, 7, 0x1F)) << c.keys << dump();
            EXPECT_EQ(attr_at(1, c.first_blue_row - 1), 0x1E) << "the list's frame";
        }
        // The legend box starts right after the list: 8 + 7 = 15 is the list's last column, so the
        // box begins in column 16.
        EXPECT_EQ(char_at(16, 1), 218) << c.keys;
        EXPECT_EQ(text_at(c.key_id_label, 10, 7), "KeyID: ") << c.keys;
        // The 2.3a layout has key IDs of six digits, the last six of the eight: "AB123410" is
        // shown as "123410".
        const std::string id = c.layout == keys_test::Layout::pgp23a ? "123410" : "AB123410";
        // The value starts 7 columns after its label. Eight digits from column 61 and six from
        // column 63 both end in column 68, which is why the label moves by two columns.
        EXPECT_EQ(value_at(c.key_id_label + 7, 10, 8), id) << c.keys;
        EXPECT_EQ(char_at(c.key_id_label - 1, 10), ' ');
        // Up to five entries show; with seven the list scrolls.
        EXPECT_EQ(char_at(15, 7), c.keys == 7 ? 217 : c.keys == 5 ? 217 : ' ');
        // On row 6 the right edge carries the sign for more entries below when seven keys do not
        // fit, the plain side line when five fit exactly, and nothing when the list has ended
        // above.
        EXPECT_EQ(char_at(15, 6), c.keys == 7 ? 25 : c.keys == 5 ? 179 : ' ');
    }
}

TEST_F(KeyBrowserTest, TheDetailsOfKeysByCase) {
    // Odd signers get "complete" and even ones "marginal", so a row that shows another signature's
    // trust is noticed.
    auto signatures = [](int n) {
        std::vector<std::pair<std::string, std::string>> s;
        for (int i = 1; i <= n; ++i)
            s.push_back(
                {i % 2 ? "complete" : "marginal", "Signer " + std::to_string(i) + " <s@x>"});
        return s;
    };
    struct Case {
        TestKey key;
        std::vector<std::string> signature_rows;
        std::string notice;  // row 21
        std::string row_22;  // the trust of the owner, or "This is your key..."
        std::string row_23;  // PGP's validity
        std::string email;   // as shown
        std::string state;   // row 12
    };
    // The text is 57 characters with its last blank, so from column 3 the value starts in column 3
    // + 57 = 60, where the colour is checked below. Where no value is shown, the expected text is
    // trimmed, as value_at drops the blanks at the end.
    const std::string validity_line = "PGP has determined the validity (trustworthiness) to be: ";
    // No signatures, five and six: five fill rows 15 to 19 without a notice, and the sixth is
    // dropped and brings the notice on row 21. The key with six also has a user ID without an
    // address, for the "no e-mail address" text.
    const std::vector<Case> cases = {
        {{"Nobody Signed <n@x>", "11111111", fingerprint_for(11), "unknown", "undefined"},
         {},
         "",
         "Your personal trust of Nobody Signed is: unknown",
         validity_line + "undefined",
         "n@x",
         ""},
        {{"Five Sigs <f@x>", "22222222", fingerprint_for(12), "marginal", "complete",
          signatures(5)},
         {"Signer 1 | complete", "Signer 2 | marginal", "Signer 3 | complete",
          "Signer 4 | marginal", "Signer 5 | complete"},
         "",
         "Your personal trust of Five Sigs is: marginal",
         validity_line + "complete",
         "f@x",
         ""},
        {{"Six Sigs", "33333333", fingerprint_for(13), "complete", "marginal", signatures(6)},
         {"Signer 1 | complete", "Signer 2 | marginal", "Signer 3 | complete",
          "Signer 4 | marginal", "Signer 5 | complete"},
         "Other signatures exist but not displayed...",
         "Your personal trust of Six Sigs is: complete",
         validity_line + "marginal",
         "no e-mail address",
         ""},
        // The user's own key (MyName ANNA in any case inside the name).
        {{"Joanna Anderson <jo@x>", "44444444", fingerprint_for(14), "ultimate", "complete"},
         {},
         "",
         "This is your key...",
         "",
         "jo@x",
         ""},
        // Validity words that are not PGP's trust words show empty.
        {{"Odd Validity <o@x>", "55555555", fingerprint_for(15), "untrusted", "Complete"},
         {},
         "",
         "Your personal trust of Odd Validity is: untrusted",
         codec::trimmed(validity_line),
         "o@x",
         ""},
        {{"Full Validity <v@x>", "66666666", fingerprint_for(16), "<3>", "full"},
         {},
         "",
         "Your personal trust of Full Validity is: <3>",
         codec::trimmed(validity_line),
         "v@x",
         ""},
    };
    for (const Case& c : cases) {
        // Each case has a ring of one key, so that key is highlighted without any scripted input.
        keys_test::use_keys({c.key});
        platform::cells().fill(platform::Cell{});
        run_until_it_waits();
        // The expected name comes from the same function the program uses to cut the address off
        // the user ID. The literal texts in the cases hold the name as well, so a wrong cut still
        // shows.
        const std::string name = keys::shown_name(c.key.user_id);
        EXPECT_EQ(value_at(16, 9), name);
        EXPECT_EQ(value_at(16, 10, 37), c.email) << name;
        EXPECT_EQ(value_at(61, 10, 8), c.key.key_id) << name;
        EXPECT_EQ(value_at(21, 11), c.key.fingerprint) << name;
        EXPECT_EQ(value_at(8, 12), c.state) << name;
        EXPECT_EQ(signature_rows(), c.signature_rows) << name;
        EXPECT_EQ(value_at(3, 21), c.notice) << name;
        // Without a notice row 21 is blank, and its colour is not part of what is checked.
        if (!c.notice.empty()) {
            EXPECT_EQ(attr_at(3, 21), 0x17);
        }
        EXPECT_EQ(value_at(3, 22), c.row_22) << name;
        EXPECT_EQ(attr_at(3, 22), 0x17) << name;
        EXPECT_EQ(value_at(3, 23), c.row_23) << name;
        // The own key's line has no trust value, so there is no second colour to look for.
        if (c.row_22 != "This is your key...") {
            // The owner trust stands at the name's length + 31, in yellow.
            const int col = static_cast<int>(name.size()) + 31;
            // The column is 3, where the line starts, plus 23 for "Your personal trust of ", the
            // name, and 5 for " is: ". For a name of 9 characters that is 3 + 23 + 9 + 5 = 40. The
            // cell before it must still have the label's colour.
            EXPECT_EQ(value_at(col, 22), c.key.trust) << name;
            EXPECT_EQ(attr_at(col, 22), 0x1E) << name;
            EXPECT_EQ(attr_at(col - 1, 22), 0x17) << name;
            // Words such as "Complete" and "full" fail this test, are not shown, and so leave no
            // yellow value in column 60. The match depends on case.
            if (keys::is_trust_word(c.key.validity)) {
                EXPECT_EQ(attr_at(60, 23), 0x1E) << name;
            }
        }
    }
}

TEST_F(KeyBrowserTest, ADisabledAndARevokedKey) {
    // Two moves down reach the third entry, the disabled key.
    keys().keys({key::down, key::down});
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "Chidi Okafor");
    EXPECT_EQ(value_at(8, 12), "Key is disabled.");
    EXPECT_EQ(attr_at(8, 12), 0x1C);
    // The first signer is not on the ring, so its key ID in brackets stands where a name would.
    // The signatures keep the order of the listing.
    EXPECT_EQ(signature_rows(),
              (std::vector<std::string>{"(KeyID: 3F8E2277) | undefined", "Bruno Marek | marginal",
                                        "Chidi Okafor | undefined"}));
    // A second run needs a fresh start, or it would go on from the state the first one left
    // behind.
    SetUp();
    keys().keys({key::end});
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "Dora Wexler");
    EXPECT_EQ(value_at(16, 10, 37), "dora@example.net");
    EXPECT_EQ(value_at(21, 11), fingerprint_for(1));
    EXPECT_EQ(value_at(8, 12), "Key has been revoked.");
    EXPECT_EQ(value_at(3, 22), "Your personal trust of Dora Wexler is: untrusted");
}

TEST_F(KeyBrowserTest, WithoutMyNameTheTrustLinesAlwaysShow) {
    // The setting is changed after SetUp and before the run. With no name to match, the key that
    // counts as the user's own in the other tests shows its trust lines like the rest.
    pgp_runner::settings().my_name = "";
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "Anna Lindqvist");
    EXPECT_EQ(value_at(3, 22), "Your personal trust of Anna Lindqvist is: ultimate");
}

TEST_F(KeyBrowserTest, KeysWithoutFingerprintOrTrustShowThoseValuesEmpty) {
    // Only the first of the three listings keeps its text. It alone supplies the entries and their
    // names; the fingerprint, the signatures and both trust values come from the other two and
    // must come out empty instead of stopping the browser.
    keyring::Listings l = keys_test::listings_of(example_ring());
    l.fingerprints = {};  // missing: its placeholder
    l.check = {};
    // This replaces the ring that SetUp had already parsed.
    keys::parse_key_listings(l);
    keys().keys({key::down});
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "Bruno Marek");
    EXPECT_EQ(value_at(21, 11), "");
    EXPECT_EQ(signature_rows(), std::vector<std::string>{});
    // The label stays although its value is missing, and value_at drops the blank after the colon.
    EXPECT_EQ(value_at(3, 22), "Your personal trust of Bruno Marek is:");
    EXPECT_EQ(value_at(60, 23), "");
}

// Whatever moves the highlight, the panel shows the highlighted key, and F2
// acts on it.
TEST_F(KeyBrowserTest, TheDetailsFollowEveryMoveOfTheHighlight) {
    struct Case {
        std::vector<std::uint8_t> keys;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{key::down}, "Bruno Marek"},
        {{key::down, key::down, key::up}, "Bruno Marek"},
        {{key::up}, "Dora Wexler"},  // all four fit: Up on the first wraps
        {{key::end}, "Dora Wexler"},
        {{key::end, key::home}, "Anna Lindqvist"},
        {{key::pgdn}, "Dora Wexler"},
        {{key::pgdn, key::pgup}, "Anna Lindqvist"},
        {{'c'}, "Chidi Okafor"},
        {{key::end, key::down}, "Anna Lindqvist"},  // and Down on the last wraps
    };
    for (const Case& c : cases) {
        // Each case starts on entry 1 again; without this the highlight would go on from where the
        // last case stopped.
        SetUp();
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        run_until_it_waits();
        EXPECT_EQ(value_at(16, 9), c.shown);
        // The browser counts entries from 1 in list order. Checking this number as well as the
        // panel matters because the key commands act on the current entry, not on the text shown.
        EXPECT_EQ(keys::key_browser_state().current, c.shown == "Anna Lindqvist" ? 1
                                                     : c.shown == "Bruno Marek"  ? 2
                                                     : c.shown == "Chidi Okafor" ? 3
                                                                                 : 4);
        // The list's own result is not set until it returns, so the browser cannot learn the
        // highlight from it while it runs and has to be told of each move.
        EXPECT_EQ(tag_list_settings().current_item, 0) << "the list still runs";
    }
}

// The list spans columns 1 to 21 and rows 1 to 6, its entries on rows 2 to
// 5 (the check cell in column 3); a left click outside it is F5.
TEST_F(KeyBrowserTest, ThePointerShowsTheKeyItIsOnAndAClickOutsideTheWindowsIsF5) {
    struct Case {
        const char* what;
        std::function<void(MouseScript&)> actions;
        std::string shown;
        int marked;  // the entry check-marked, 0: none
        bool chooser;
    };
    // Entry n stands on row n + 1, so row 4 is the third entry and row 3 the second. A click on
    // the name only moves the highlight, while one in column 3 also sets the mark. One notch of
    // the wheel takes the highlight from the first entry to the fourth, even with the pointer over
    // the details. Row 25 lies below the windows.
    const std::vector<Case> cases = {
        {"moving onto the third entry", [](MouseScript& m) { m.move(10, 4); }, "Chidi Okafor", 0,
         false},
        {"a click on the second", [](MouseScript& m) { m.click(10, 3); }, "Bruno Marek", 0, false},
        {"a click on the second's check cell", [](MouseScript& m) { m.click(3, 3); },
         "Bruno Marek", 2, false},
        {"the wheel", [](MouseScript& m) { m.wheel(40, 15, 1); }, "Dora Wexler", 0, false},
        {"the list's frame and moves outside it",
         [](MouseScript& m) {
             m.click(1, 3);
             m.click(21, 4);
             m.move(40, 4);
             m.move(10, 12);
         },
         "Anna Lindqvist", 0, false},
        {"a click on the details", [](MouseScript& m) { m.click(50, 15); }, "Anna Lindqvist", 0,
         false},
        {"a click outside the windows", [](MouseScript& m) { m.click(50, 25); }, "Anna Lindqvist",
         0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // Made after SetUp, so that the actions go to the terminal this run will read from.
        MouseScript mouse(term());
        c.actions(mouse);
        run_until_it_waits();
        // If the chooser has opened, it is the chooser that runs out of input, and its title is
        // found on the screen left behind.
        const bool chooser = text_at(18, 3, 46).find("Choose a PGP Key Ring File") !=
                             std::string::npos;
        EXPECT_EQ(chooser, c.chooser) << c.what;
        // The remaining checks read the browser's own cells, which the chooser now overlays.
        if (chooser) continue;
        EXPECT_EQ(value_at(16, 9), c.shown) << c.what;
        // All four check cells are looked at, so a mark on the wrong entry fails as well as a
        // missing one.
        for (int entry = 1; entry <= 4; ++entry)
            EXPECT_EQ(char_at(3, 1 + entry) == 251, entry == c.marked) << c.what << " " << entry;
    }
}

TEST_F(KeyBrowserTest, HelpScreenAndTheKeyThatClosesIt) {
    std::vector<std::string> help;
    // The help is closed again before the run ends, so its text has to be copied while it is being
    // presented. Only the first such screen is kept; the title at column 37 of row 3 identifies
    // it.
    term().on_present = [&](const platform::CellGrid&) {
        if (help.empty() && text_at(37, 3, 7) == "H E L P")
            for (int row = 1; row <= 25; ++row)
                help.push_back(text_at(1, row, 80));
    };
    keys().keys({key::down, key::f1, ' '});  // Space closes the help and marks entry 2
    run_until_it_waits();
    // The callback refers to the local vector, so it is taken off the terminal before that vector
    // goes away.
    term().on_present = nullptr;
    // An assertion that stops the test, because the checks below index into the rows and would
    // read past the end if the help had not been seen.
    ASSERT_EQ(help.size(), 25u);
    // The copied rows count from 0, and so do the characters: help[3].substr(4) is row 4 from
    // column 5.
    EXPECT_EQ(help[3].substr(4, 68),
              "The Key Management screen organizes information that PGP keeps about");
    const std::string line_8 = "(\"UserID's\") that are on your key ring.  Velkor displays basic";
    EXPECT_EQ(help[7].substr(4, line_8.size()), line_8);
    EXPECT_EQ(help[18].substr(4, 63),
              "An \"R\" before a name marks a revoked key, a \"D\" a disabled one.");
    // The keys the legend box has no room for.
    const std::string line_21 = "F6 copies the key ID, fingerprint or public key to the clipboard.";
    const std::string line_22 = "F7 sorts the list (by name, key ID, date, validity), F8 filters it.";
    EXPECT_EQ(help[20].substr(4, line_21.size()), line_21);
    EXPECT_EQ(help[21].substr(4, line_22.size()), line_22);
    EXPECT_EQ(help[23].substr(4, 28), "Press any key to continue...");
    EXPECT_EQ(help[0][0], '\xDA');
    // The browser's screen is back, and Space went on to the list.
    EXPECT_EQ(value_at(16, 9), "Bruno Marek");
    // Entry 2 stands on row 3, so its check cell is (3, 3).
    EXPECT_EQ(char_at(3, 3), 251);
    // The marks are numbered from 1 like the entries, so tags[2] is the second entry.
    EXPECT_TRUE(tag_list_settings().tags[2]);
    // No saved screen may be left under this number once the help has closed.
    EXPECT_FALSE(screen_saved(9));
}

TEST_F(KeyBrowserTest, EscOnTheHelpScreenOnlyClosesIt) {
    // Space, in the test before, closes the help and is then passed on to the list. Esc must not
    // be passed on, or it would end the browser; the Down after it shows that the list is still
    // taking keys.
    keys().keys({' ', key::f1, key::esc, key::down});
    run_until_it_waits();
    EXPECT_FALSE(keys::key_browser_state().quit);
    EXPECT_TRUE(tag_list_settings().tags[1]) << "the check mark stays";
    EXPECT_EQ(value_at(16, 9), "Bruno Marek");
}

TEST_F(KeyBrowserTest, F3ComposesToTheMarkedEntriesOrSaysThereAreNone) {
    keys().keys({key::f3});
    run_until_it_waits();
    // The run stops with the message on the screen, and the compose callback has not been called.
    EXPECT_EQ(composed, 0);
    EXPECT_EQ(text_at(22, 12, 1), "\xDA");
    EXPECT_EQ(attr_at(22, 12), 0x50);
    EXPECT_EQ(text_at(23, 13, 36), "There are no recipients checkmarked!");
    EXPECT_EQ(attr_at(23, 13), 0x5E);

    // Marks on entries 2 and 1 (in that order) compose to both, in list order;
    // the browser then starts again on the same entry with no marks.
    SetUp();
    keys().keys({key::down, ' ', key::up, ' ', key::f3, key::down});
    run_until_it_waits();
    EXPECT_EQ(composed, 1);
    // Each recipient is its key ID with 0x in front and a blank behind, the last one included.
    // Entry 1 comes first although it was marked second.
    EXPECT_EQ(composed_for, "0x5A3C19E7 0x0C44D21B ");
    // F3 was pressed on entry 1, so the browser starts again there and the last Down of the script
    // leads to entry 2. Starting on any other entry would end elsewhere.
    EXPECT_EQ(value_at(16, 9), "Bruno Marek");
    EXPECT_EQ(keys::key_browser_state().current, 2);
    EXPECT_FALSE(tag_list_settings().tags[2]);
    // Composing does not change the ring, so no new listing is asked for.
    EXPECT_FALSE(keys::key_browser_state().regather);
}

// A revoked or disabled key says so under its fingerprint, in light red;
// values too long for their place stop short of the next one.
TEST_F(KeyBrowserTest, TheKeysStateAndLongValues) {
    struct Case {
        bool revoked, disabled;
        std::string state;
    };
    // Both are longer than their places: 70 characters for a name that has room for 64, and 47 for
    // an address that has room for 37.
    const std::string long_name(70, 'N');
    const std::string long_email = std::string(45, 'e') + "@x";
    for (const Case& c :
         {Case{true, false, "Key has been revoked."}, Case{false, true, "Key is disabled."},
          Case{true, true, "Key has been revoked.  Key is disabled."}, Case{false, false, ""}}) {
        platform::cells().fill(platform::Cell{});
        // The frame and the details are drawn directly, without the list or any parsed ring. The 4
        // entries and the longest name of 14 are the measures of the example ring, so the columns
        // are those of the first test.
        keys::draw_key_browser_frame({4, 14, true});
        keys::KeyValues d;
        const std::string user_id = long_name + " <n@x>";
        d.user_id = user_id;
        d.email = long_email;
        d.key_id = "5A3C19E7";
        d.trust = "undefined";
        // The signer is given as a view of long_name, which is declared outside the loop and so
        // outlives the drawing.
        d.signatures[0] = {std::string_view(long_name), "complete"};
        d.signature_count = 1;
        d.revoked = c.revoked;
        d.disabled = c.disabled;
        keys::show_key_details(d, "", true);
        // A key can be both; then the two texts stand on one row with two blanks between them,
        // revoked first.
        EXPECT_EQ(value_at(8, 12), c.state);
        if (!c.state.empty()) {
            EXPECT_EQ(attr_at(8, 12), 0x1C);
        }
        // From column 16 a name has 64 cells, up to column 79; one more would overwrite the frame
        // in column 80.
        EXPECT_EQ(text_at(16, 9, 64), std::string(64, 'N'));
        EXPECT_EQ(char_at(80, 9), 179) << "the frame stays";
        EXPECT_EQ(text_at(16, 10, 37), long_email.substr(0, 37));
        // The address ends in column 52, so column 53 stays blank and keeps it apart from the
        // label.
        EXPECT_EQ(text_at(53, 10, 8), " KeyID: ");
        EXPECT_EQ(text_at(61, 10, 8), "5A3C19E7");
        // The signer's name has 44 cells, columns 8 to 51. The blank in column 52 separates it
        // from the trust in column 53.
        EXPECT_EQ(text_at(8, 15, 45), std::string(44, 'N') + " ");
        EXPECT_EQ(value_at(53, 15), "complete");
        // In this line the name is cut to 40 characters. The value then starts in column 3 + 23 +
        // 40 + 5 = 71, and the nine letters of "undefined" end in column 79, just before the
        // frame.
        EXPECT_EQ(value_at(3, 22),
                  "Your personal trust of " + std::string(40, 'N') + " is: undefined");
        EXPECT_EQ(char_at(80, 22), 179);
    }
}

// More keys than 255: all listed, marked and shown.
TEST_F(KeyBrowserTest, TenThousandKeys) {
    std::vector<TestKey> ring;
    for (int i = 1; i <= 10000; ++i) {
        char id[16];
        // The IDs count up from 0x00010001, so they sort and differ like the entries; number 9999
        // becomes 0x0001270F. Eight digits and the closing zero fit the buffer of 16.
        std::snprintf(id, sizeof id, "%08X", 0x10000u + static_cast<unsigned>(i));
        ring.push_back({"User " + std::to_string(i) + " <u" + std::to_string(i) + "@x>", id,
                        fingerprint_for(static_cast<unsigned>(i)), "marginal", "complete"});
    }
    // The last key gets the highest ID there is, to show that it is neither cut nor taken for a
    // negative number.
    ring.back().key_id = "FFFFFFFF";
    keys_test::use_keys(ring);
    // End goes to entry 10000, which is marked first, and Up to entry 9999. The recipients must
    // still come out in list order, with 9999 in front.
    keys().keys({key::end, ' ', key::up, ' ', key::f3});
    run_until_it_waits();
    EXPECT_EQ(composed_for, "0x0001270F 0xFFFFFFFF ");
    platform::cells().fill(platform::Cell{});
    SetUp();
    // SetUp has just put the example ring back, so the large one is installed once more for the
    // second run.
    keys_test::use_keys(ring);
    keys().keys({key::end});
    run_until_it_waits();
    EXPECT_EQ(value_at(16, 9), "User 10000");
    EXPECT_EQ(value_at(61, 10, 8), "FFFFFFFF");
    EXPECT_EQ(value_at(21, 11), fingerprint_for(10000));
    // Five entries are visible, on rows 2 to 6, so after End the last one stands on row 6.
    EXPECT_EQ(text_at(5, 6, 10), "User 10000");
    EXPECT_EQ(keys::user_id_list().count, 10000);
}

// Listings made by genuine PGP 2.6.3i, 2.6.2 and 2.3a (the short layout).
TEST_F(KeyBrowserTest, GenuinePgpListings) {
    // Reads one recorded listing as if it had just been gathered. In each version's folder kv.txt
    // is the list of keys, kc.txt the signatures with their trust, and kvc.txt the fingerprints.
    auto fixture = [](const std::string& version, const char* name) {
        return keyring::Listing{keyring::Listing::State::read,
                                read_file(std::string(VELKOR_SOURCE_DIR) +
                                          "/tests/unit/keyring/listings/" + version + "/" + name)};
    };
    struct Case {
        std::string version;
        std::vector<std::string> entries;
        std::string bruno_id;
        std::vector<std::string> bruno_signatures;
        std::string bruno_validity;
        int key_id_col;
    };
    // What differs between the versions is the point of the cases: the 2.6.2 set yields no
    // signatures and the validity "undefined", and the 2.3a set has three keys and IDs of six
    // digits, so its value starts in column 63 and not 61.
    const std::vector<Case> cases = {
        {"pgp-2.6.3i",
         {"Dora Wexler", "Chidi Okafor", "Bruno Marek", "Anna Lindqvist"},
         "0C44D21B",
         {"Anna Lindqvist | ultimate", "Bruno Marek | marginal"},
         "complete",
         61},
        {"pgp-2.6.2",
         {"Dora Wexler", "Chidi Okafor", "Bruno Marek", "Anna Lindqvist"},
         "0C44D21B",
         {},
         "undefined",
         61},
        {"pgp-2.3a",
         {"Chidi Okafor", "Bruno Marek", "Anna Lindqvist"},
         "44D21B",
         {"Anna Lindqvist | ultimate"},
         "complete",
         63},
    };
    for (const Case& c : cases) {
        SetUp();
        keyring::Listings l;
        // Listings that have not been marked as gathered count as a failed gathering, which would
        // lead to the error screen and not to the list.
        l.gathered_ok = true;
        l.view = fixture(c.version, "kv.txt");
        l.check = fixture(c.version, "kc.txt");
        l.fingerprints = fixture(c.version, "kvc.txt");
        keys::parse_key_listings(l);
        // The letter jumps to the entry whose name starts with it. The entry is third in two of
        // the sets and second in the other, so a fixed number of moves would not do.
        keys().keys({'B'});
        run_until_it_waits();
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(value_at(5, 2 + static_cast<int>(i), 16), c.entries[i]) << c.version;
        EXPECT_EQ(value_at(16, 9), "Bruno Marek") << c.version;
        EXPECT_EQ(value_at(16, 10, 37), "bruno@example.net") << c.version;
        EXPECT_EQ(value_at(c.key_id_col, 10, 8), c.bruno_id) << c.version;
        EXPECT_EQ(text_at(c.key_id_col - 7, 10, 7), "KeyID: ") << c.version;
        EXPECT_EQ(value_at(21, 11), "E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C")
            << c.version;
        EXPECT_EQ(signature_rows(), c.bruno_signatures) << c.version;
        EXPECT_EQ(value_at(3, 22), "Your personal trust of Bruno Marek is: marginal") << c.version;
        EXPECT_EQ(value_at(60, 23), c.bruno_validity) << c.version;
        // Chidi's key is disabled; Dora's (not in 2.3a's ring) revoked.
        SetUp();
        // SetUp brought the example ring back, so the recorded listings are parsed again before
        // each further run.
        keys::parse_key_listings(l);
        keys().keys({'C'});
        run_until_it_waits();
        EXPECT_EQ(value_at(8, 12), "Key is disabled.") << c.version;
        // Only the sets with four keys hold the revoked one. It is their first entry, so no key
        // has to be pressed to show it.
        if (c.entries.size() == 4) {
            SetUp();
            keys::parse_key_listings(l);
            run_until_it_waits();
            EXPECT_EQ(value_at(16, 9), "Dora Wexler") << c.version;
            EXPECT_EQ(value_at(8, 12), "Key has been revoked.") << c.version;
            EXPECT_EQ(value_at(21, 11), "0B 5E 93 D7 26 48 FA C1  6D 30 A9 84 F2 17 5C E3")
                << c.version;
        }
    }
}

// Genuine PGP 2.6.3i listings whose further user IDs hold "pub" and "sec":
// one entry per key, and every key with its own fingerprint; a key with
// seven signatures shows five and the notice.
TEST_F(KeyBrowserTest, FurtherUserIdsHoldingPubOrSec) {
    const std::string set = std::string(VELKOR_SOURCE_DIR) +
                            "/tests/unit/keyring/listings/pgp-2.6.3i-odd-user-ids/";
    keyring::Listings l;
    l.gathered_ok = true;
    l.view = {keyring::Listing::State::read, read_file(set + "kv.txt")};
    l.check = {keyring::Listing::State::read, read_file(set + "kc.txt")};
    l.fingerprints = {keyring::Listing::State::read, read_file(set + "kvc.txt")};
    struct Case {
        int downs;
        std::string name, key_id, fingerprint;
        std::size_t signatures;
    };
    // The first name is split after the \xC9 because a hex escape takes in all hex digits that
    // follow, and the "d" of the name would become part of it.
    const Case cases[] = {
        {0, "\xC9" "douard M\xFC" "ller", "11A1B1C1",
         "11 2E 4B 68 85 A2 BF DC  F9 16 33 50 6D 8A A7 C4", 2},
        {1, "\"Q\" Quinn", "22A2B2C2", "22 3F 5C 79 96 B3 D0 ED  0A 27 44 61 7E 9B B8 D5", 0},
        {2, "Manny Sigs", "77A7B7C7", "77 94 B1 CE EB 08 25 42  5F 7C 99 B6 D3 F0 0D 2A", 5},
        {3, "Anna Lindqvist", "5A3C19E7", "99 B6 D3 F0 0D 2A 47 64  81 9E BB D8 F5 12 2F 4C", 1},
    };
    for (const Case& c : cases) {
        SetUp();
        keys::parse_key_listings(l);
        // n moves down reach entry n + 1, which also checks the order of the entries.
        for (int i = 0; i < c.downs; ++i)
            keys().press(key::down);
        run_until_it_waits();
        // PGP starts a key's line in a listing with "pub" or "sec". A parser that looked for these
        // words anywhere in a line would count extra keys here and shift the fingerprints to the
        // wrong ones.
        EXPECT_EQ(keys::user_id_list().count, 4) << c.name;
        EXPECT_EQ(value_at(16, 9), c.name);
        EXPECT_EQ(value_at(61, 10, 8), c.key_id) << c.name;
        EXPECT_EQ(value_at(21, 11), c.fingerprint) << c.name;
        EXPECT_EQ(signature_rows().size(), c.signatures) << c.name;
        // The expected number 5 doubles as the sign that there are more: the key has seven
        // signatures and five rows show. A further case with exactly five signatures would need a
        // flag of its own.
        EXPECT_EQ(value_at(3, 21) == "Other signatures exist but not displayed...",
                  c.signatures == 5)
            << c.name;
    }
}

// A key with several user IDs is one entry; each certification is listed
// once, under the user ID it certifies: the key's first user ID's first,
// then each further user ID that has any, headed by that user ID.
TEST_F(KeyBrowserTest, EachCertificationOnceUnderTheUserIdItCertifies) {
    const std::string listings = std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/listings/";
    // Builds the three listings of one recorded set. A text given as the second argument takes the
    // place of the set's kc.txt, while the keys and fingerprints still come from the files.
    const auto set = [&](const std::string& name, const std::string& check = "") {
        keyring::Listings l;
        l.gathered_ok = true;
        l.view = {keyring::Listing::State::read, read_file(listings + name + "/kv.txt")};
        l.check = {keyring::Listing::State::read,
                   check.empty() ? read_file(listings + name + "/kc.txt") : check};
        l.fingerprints = {keyring::Listing::State::read, read_file(listings + name + "/kvc.txt")};
        return l;
    };
    // Anna of the genuine 2.6.3i set, with a key line of her own whose first
    // user ID has four certifications and whose second has one: the heading
    // would stand on the last row with none of its signatures.
    std::string crowded = read_file(listings + "pgp-2.6.3i/kc.txt");
    // Everything from that key's line to the end of the recorded text is dropped and replaced, so
    // the key is listed once and is the last one.
    crowded = crowded.substr(0, crowded.find("* 5A3C19E7")) +
              "* 5A3C19E7 ultimate  complete  Anna Lindqvist <anna@example.org>\n"
              "c          ultimate             Anna Lindqvist <anna@example.org>\n"
              "           undefined            (KeyID: 11111111)\n"
              "           undefined            (KeyID: 22222222)\n"
              "c          marginal             Bruno Marek <bruno@example.net>\n"
              "                     complete   Anna Lindqvist <al@work.example>\n"
              "c          ultimate             Anna Lindqvist <anna@example.org>\n";
    struct Case {
        const char* what;
        keyring::Listings listings;
        std::uint8_t letter;  // jumps to the key
        std::vector<std::string> rows;
        bool notice;
    };
    // There are five rows for signatures and headings together. In the crowded case four
    // certifications take rows 15 to 18, and a heading on row 19 would have no room for its
    // signature below. So the heading is left out, the row stays empty and the notice appears,
    // although only four rows are used.
    const Case cases[] = {
        {"2.6.3i: Anna's two user IDs", set("pgp-2.6.3i"), 'A',
         {"Anna Lindqvist | ultimate", "On Anna Lindqvist <al@work.example>:",
          "Anna Lindqvist | ultimate"},
         false},
        {"Bruno, one user ID: no heading", set("pgp-2.6.3i"), 'B',
         {"Anna Lindqvist | ultimate", "Bruno Marek | marginal"}, false},
        {"a further user ID certified by another", set("pgp-2.6.3i-odd-user-ids"), 'E',
         {"\xC9" "douard M\xFC" "ller | undefined", "On Ed Mueller <ed@pub.example>:",
          "Anna Lindqvist | ultimate"},
         false},
        {"no room for a heading with its signatures", set("pgp-2.6.3i", crowded), 'A',
         {"Anna Lindqvist | ultimate", "(KeyID: 11111111) | undefined",
          "(KeyID: 22222222) | undefined", "Bruno Marek | marginal"},
         true},
    };
    for (const Case& c : cases) {
        SetUp();
        // No key counts as the user's own in these cases.
        pgp_runner::settings().my_name.clear();
        keys::parse_key_listings(c.listings);
        keys().keys({c.letter});
        run_until_it_waits();
        EXPECT_EQ(certification_rows(), c.rows) << c.what << "\n" << dump();
        EXPECT_EQ(value_at(3, 21) == "Other signatures exist but not displayed...", c.notice)
            << c.what;
        // Headings have the colour of the labels. Rows with a blank in column 5 are signatures or
        // empty and are passed over.
        for (int row = 15; row <= 19; ++row) {
            if (char_at(5, row) != ' ') {
                EXPECT_EQ(attr_at(5, row), 0x17) << c.what;
            }
        }
    }
}

TEST_F(KeyBrowserTest, NoKeyDataShowsTheErrorScreenAndEnds) {
    struct Case {
        const char* what;
        keyring::Listings listings;
    };
    // A default Listings stands for a gathering that failed, while the next one is a successful
    // listing of a ring that holds no keys. Both must end the same way.
    keyring::Listings failed;  // gathering failed: "Key ring error"
    keyring::Listings empty = keys_test::listings_of({});
    for (const Case& c : {Case{"the placeholder", failed}, Case{"no keys", empty}}) {
        keys::parse_key_listings(c.listings);
        keys().type('x');
        // Called directly and not through run_until_it_waits, since here the browser has to return
        // by itself.
        keys::key_browser(compose);
        // The one scripted key has been used up, so the error screen did wait for it before it was
        // cleared.
        EXPECT_EQ(term().scripted_left(), 0u) << c.what;
        EXPECT_EQ(text_at(1, 1, 80), std::string(80, ' ')) << "cleared after the error screen";
    }
}

}  // namespace

namespace {

// The browser with a stand-in PGP that logs its arguments and lists the
// ring from canned listings; "-ka" makes the ring the one of the after-*
// listings.
class KeyBrowserRunTest : public KeyBrowserTest {
  protected:
    // The base class parses the example ring into memory; this adds the same ring behind a program
    // that can be run. After a command the browser lists the ring anew, and what it then shows
    // comes from the files written here.
    void SetUp() override {
        KeyBrowserTest::SetUp();
        // The script finds its listings and its log beside itself, so it does not depend on the
        // folder it is started in. Each call adds one line with all its arguments to the log. The
        // mode makes the file executable.
        dir.write(
            "bin/pgp",
            "#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "printf '%s\\n' \"$*\" >> \"$here/log\"\n"
            "case \"$1\" in\n"
            "  -kv) cat \"$here/kv.txt\";;\n"
            "  -kc) cat \"$here/kc.txt\";;\n"
            "  -kvc) cat \"$here/kvc.txt\";;\n"
            "  -ka) for f in kv kc kvc; do cp \"$here/after-$f.txt\" \"$here/$f.txt\"; done;;\n"
            "esac\n",
            0700);
        // A test may call SetUp several times, so the log of the earlier part is removed. What
        // log() returns is then only what ran since the last SetUp.
        std::filesystem::remove(dir / "bin/log");
        pgp_runner::settings().pgp_exe = dir / "bin/pgp";
        // This and the next line override the folder and the ring set by the base class, so they
        // must come after its SetUp.
        pgp_runner::settings().pgp_dir = dir.make_dir("home");
        pgp_runner::settings().key_ring = ring();
        // Also undoes an earlier "-ka", which copies the after-* files over these.
        write_listings("", example_ring());
        std::vector<TestKey> more = example_ring();
        // The new key goes in as the second entry, so the keys behind it move down by one. A
        // browser that kept only the entry's number would then be on the wrong key.
        more.insert(more.begin() + 1, TestKey{"Ellen Frost <ellen@example.net>",
                                              "E11E0001",
                                              fingerprint_for(5),
                                              "unknown",
                                              "undefined",
                                              {{"unknown", "Ellen Frost"}}});
        write_listings("after-", more);
    }
    // Writes the same ring in the three forms PGP lists it in, under the names the script looks
    // for.
    void write_listings(const std::string& prefix, const std::vector<TestKey>& ring) {
        const keyring::Listings l = keys_test::listings_of(ring);
        dir.write("bin/" + prefix + "kv.txt", l.view.text);
        dir.write("bin/" + prefix + "kc.txt", l.check.text);
        dir.write("bin/" + prefix + "kvc.txt", l.fingerprints.text);
    }
    std::string log() const { return read_file(dir / "bin/log"); }
    std::string ring() const { return dir / "home/pubring.pgp"; }
    // The log of one complete new listing: three commands in this order, each for all keys of the
    // ring r.
    std::string listed(const std::string& r) const {
        return "-kv * " + r + "\n-kc * " + r + "\n-kvc * " + r + "\n";
    }
};

TEST_F(KeyBrowserRunTest, F4AddsTheChosenKeyFileAndTheRingIsListedAgain) {
    dir.write("home/new.asc", "a key\n");
    keys().keys({key::down, ' ', key::f4, '1', key::alt_o});
    keys().type('x', 1000);  // PGP's last screen stays until a key
    run_until_it_waits();
    // The whole log is compared: one command to add the file, then one new listing after it and
    // nothing else.
    EXPECT_EQ(log(), "-ka " + (dir / "home/new.asc") + " " + ring() + " +pubring=" + ring() +
                         "\n" + listed(ring()));
    EXPECT_EQ(keys::user_id_list().count, 5);
    EXPECT_EQ(text_at(5, 3, 11), "Ellen Frost");
    EXPECT_EQ(value_at(16, 9), "Bruno Marek") << "the key highlighted before, now entry 3";
    EXPECT_EQ(char_at(2, 4), 16);
    EXPECT_EQ(char_at(3, 4), ' ') << "with no check marks";
    // The request for a new listing has been carried out and taken back; left set, it would make
    // the browser list the ring again.
    EXPECT_FALSE(keys::key_browser_state().regather);

    // Cancelled, nothing runs.
    SetUp();
    keys().keys({key::f4, '1', key::esc});
    run_until_it_waits();
    // There is no log file at all, as SetUp removed it and no command was started.
    EXPECT_EQ(log(), "");
}

TEST_F(KeyBrowserRunTest, F5AndTheLeftButtonChooseAnotherRingForTheRestOfTheRun) {
    dir.write("home/pubring.pgp", "");
    dir.write("home/second.pgp", "");
    // Both ways in must lead to the same chooser and the same result.
    for (bool by_mouse : {false, true}) {
        SetUp();
        if (by_mouse)
            MouseScript(term()).click(60, 25);  // outside the windows
        else
            keys().keys({key::f5});
        // These keys follow the click or F5 in the script: they choose the second ring in the
        // chooser, and the last Esc ends the browser, so the call below returns.
        keys().keys({key::tab, 's', key::alt_o, key::esc});
        keys::key_browser(compose);
        // Read after the browser has returned: the choice is kept in the settings and not only in
        // the browser's own state.
        EXPECT_EQ(pgp_runner::settings().key_ring.str(), dir / "home/second.pgp");
        EXPECT_EQ(log(), listed(dir / "home/second.pgp"));
    }
}

// A ring chosen thousands of characters deep is worked on by its whole path.
TEST_F(KeyBrowserRunTest, F5TakesARingOfALongPathWhole) {
    // Each folder name has 250 characters, below the usual limit of 255 for a single name. Twelve
    // of them with their slashes give 12 * 251 = 3012 characters.
    std::string folders = "home/";
    for (int i = 0; i < 12; ++i)
        folders += std::string(250, static_cast<char>('a' + i)) + "/";
    pgp_runner::settings().pgp_dir = dir.make_dir(folders);
    const std::string second = dir.write(folders + "second.pgp", "").string();
    // Makes sure the path really is long; otherwise the test could pass without checking anything.
    ASSERT_GT(second.size(), 3000u);
    keys().keys({key::f5, key::tab, 's', key::alt_o, key::esc});
    keys::key_browser(compose);
    EXPECT_EQ(pgp_runner::settings().key_ring.str(), second);
    EXPECT_EQ(log(), listed(second));
}

TEST_F(KeyBrowserRunTest, F2OperationsActOnTheHighlightedKey) {
    keys().keys({key::down, ' ', key::f2, '3'});
    keys().type('x', 1000);  // PGP's last screen stays until a key
    run_until_it_waits();
    // The command names the key by its ID with 0x in front, and the new listing follows it.
    EXPECT_EQ(log(), "-ke 0x0C44D21B " + ring() + " +pubring=" + ring() + "\n" + listed(ring()));
    EXPECT_EQ(keys::key_browser_state().current, 2) << "refreshed, on the same key";
    EXPECT_EQ(char_at(3, 3), ' ') << "with no check marks";

    // Disabling or enabling changes the key too: the ring is listed again.
    SetUp();
    keys().keys({key::down, key::down, key::f2, '6'});
    keys().type('x', 1000);
    run_until_it_waits();
    // Entry 3 is highlighted and nothing is marked, so the ID in the command can only come from
    // the highlight.
    EXPECT_EQ(log(), "-kd 0x9E01F6A8 " + ring() + " +pubring=" + ring() + "\n" + listed(ring()));
    EXPECT_EQ(value_at(16, 9), "Chidi Okafor");
}

// The order and the filter stay through a new listing of the ring (and
// for the rest of the run), and the key command acts on the key shown.
TEST_F(KeyBrowserRunTest, OrderAndFilterSurviveANewListing) {
    // By key ID: Bruno, Dora, Anna, Chidi; the filter "valid" leaves Bruno and Anna.
    keys().keys({key::f7, key::f7, key::f8, key::f8, key::down, key::f2, '3'});
    keys().type('x', 1000);
    run_until_it_waits();
    // By key ID the order is 0C44D21B, 47B2AC0D, 5A3C19E7, 9E01F6A8. The filter drops the second
    // and the fourth, whose validity is "undefined" and "marginal", so one move down lands on
    // 5A3C19E7. In the unsorted ring the second entry would have been 0C44D21B.
    EXPECT_EQ(log(), "-ke 0x5A3C19E7 " + ring() + " +pubring=" + ring() + "\n" + listed(ring()));
    EXPECT_EQ(text_at(3, 1, 18), " by key ID, valid ");
    EXPECT_EQ(text_at(5, 2, 11), "Bruno Marek");
    EXPECT_EQ(text_at(5, 3, 14), "Anna Lindqvist");
    EXPECT_EQ(value_at(16, 9), "Anna Lindqvist") << "on the same key";
    EXPECT_EQ(char_at(2, 3), 16);
    // Coming back to the browser keeps them too.
    platform::cells().fill(platform::Cell{});
    // Run again without SetUp, so that order and filter have to come from the state kept between
    // two calls. The cells were blanked, so the title must have been drawn anew.
    run_until_it_waits();
    EXPECT_EQ(text_at(3, 1, 18), " by key ID, valid ");
}

TEST_F(KeyBrowserRunTest, ARefreshThatLeavesNoKeyDataEndsTheBrowser) {
    dir.write("home/new.asc", "a key\n");
    write_listings("after-", {});
    keys().keys({key::f4, '1', key::alt_o});
    keys().type('x', 1000);  // closes PGP's last screen
    keys().type('x', 1000);  // and the error screen
    keys::key_browser(compose);
    // Both waits have used their key: the one after PGP's run and the one on the error screen.
    EXPECT_EQ(term().scripted_left(), 0u);
    // The list's settings outlive the browser, so a callback left there would be called by the
    // next list that runs.
    EXPECT_FALSE(tag_list_settings().highlight_moved) << "the browser's callbacks are gone";
}

TEST_F(KeyBrowserRunTest, TheRightButtonStartsTheListAgain) {
    keys().keys({' ', key::down, key::down, key::mouse_right_button});
    run_until_it_waits();
    // The highlight is back on entry 1 and the mark is gone, as on a first start.
    EXPECT_EQ(keys::key_browser_state().current, 1);
    EXPECT_EQ(value_at(16, 9), "Anna Lindqvist");
    EXPECT_EQ(char_at(3, 2), ' ');
    // Starting again uses the keys already in memory; PGP is not run.
    EXPECT_EQ(log(), "");
}

TEST_F(KeyBrowserRunTest, EscEndsTheBrowserOnAClearedScreen) {
    keys().keys({key::down, key::esc});
    keys::key_browser(compose);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x0F));
    // 2000 cells are the whole screen, 80 columns by 25 rows, read across the row ends.
    EXPECT_EQ(text_at(1, 1, 2000), std::string(2000, ' '));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::underline);
    // Leaving by Esc must take the browser's callback off the list's settings, as leaving through
    // the error screen does.
    EXPECT_FALSE(tag_list_settings().key_callback);
}

}  // namespace
