// The right key, every time, headless: look-alike entries told apart, and
// the marked key (not the first of its name) reaching PGP by its ID; a key
// ID that finds two listed keys; revoked and disabled keys marked in the
// lists and refused as recipients, and the key commands PGP would not find
// a disabled key for; the ring on screen named to every PGP run; the same
// key highlighted after a key command, a disable shown at once; letters and
// find with accents; clicks on the browser's windows; MyName as a key ID.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/text.hpp"
#include "keys/choose_recipients.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys/user_id_list.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "screen/tag_list.hpp"
#include "support/mouse_script.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::fingerprint_for;
using keys_test::TestKey;
using velkor_test::MouseScript;
using velkor_test::read_file;

std::vector<TestKey> look_alikes() {
    return {
        {"Rosa Parks <rosa@example.us>", "1111AAAA", fingerprint_for(1)},
        {"Rosa Parks <rosa.new@example.us>", "2222BBBB", fingerprint_for(2)},
        {"Christopher Montgomery Senior <cms@example.com>", "3333CCCC", fingerprint_for(3)},
        {"Christopher Montgomery Junior <cmj@example.com>", "4444DDDD", fingerprint_for(4)},
        {"Ann Lee <ann@example.org>", "5555EEEE", fingerprint_for(5)},
    };
}

// A revoked key, a disabled key, and two keys that share a key ID.
std::vector<TestKey> troubled_ring() {
    std::vector<TestKey> ring = {
        {"Anna Lindqvist <anna@example.org>", "5A3C19E7", fingerprint_for(1)},
        {"Dora Wexler <dora@example.net>", "15EFABA5", fingerprint_for(2)},
        {"Chidi Okafor <chidi@example.com>", "9E01F6A8", fingerprint_for(3)},
        {"Mallory Twin <mallory@example.com>", "0C44D21B", fingerprint_for(4)},
        {"Bruno Marek <bruno@example.net>", "0C44D21B", fingerprint_for(5)},
    };
    ring[1].revoked = true;
    ring[2].disabled = true;
    return ring;
}

// The screens with a stand-in PGP that logs each run's arguments (one line
// a run, the words joined by blanks) and lists the rings it is given from
// the listings written here (`RING.kv`, `.kc`, `.kvc` beside the ring);
// "-kd" has the ring's "after-disable" listings take their place.
class RightKeyTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        dir.write("bin/pgp",
                  "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$*\" >> \"$here/log\"\n"
                  "for last; do :; done\n"
                  "case \"$1\" in\n"
                  "  -kv|-kc|-kvc) cat \"$last.${1#-}\";;\n"
                  "  -kd) for f in kv kc kvc; do cp \"$3.after.$f\" \"$3.$f\"; done;;\n"
                  "esac\n",
                  0700);
        std::filesystem::remove(dir / "bin/log");
        pgp_runner::settings().pgp_exe = dir / "bin/pgp";
        pgp_runner::settings().pgp_dir = dir.make_dir("home");
        pgp_runner::settings().key_ring = ring();
    }
    std::string ring() const { return dir / "home/pubring.pgp"; }
    std::string second() const { return dir / "home/second.pgp"; }

    // Writes a ring's listings (and, for "-kd", those after it) and makes it
    // the run's key data.
    void use_ring(const std::string& path, const std::vector<TestKey>& keys,
                  const std::vector<TestKey>& after_disable = {},
                  keys_test::Layout layout = keys_test::Layout::pgp263) {
        write_listings(path, keys, layout);
        write_listings(path + ".after", after_disable.empty() ? keys : after_disable, layout);
        std::ofstream(path) << "";
        keys_test::use_keys(keys, layout);
    }
    void write_listings(const std::string& path, const std::vector<TestKey>& keys,
                        keys_test::Layout layout = keys_test::Layout::pgp263) {
        const keyring::Listings l = keys_test::listings_of(keys, layout);
        for (const auto& [ext, text] : {std::pair{".kv", l.view.text}, std::pair{".kc", l.check.text},
                                        std::pair{".kvc", l.fingerprints.text}})
            std::ofstream(path + ext, std::ios::binary) << text;
    }
    std::string log() const { return read_file(dir / "bin/log"); }
    std::vector<std::string> runs() const {
        std::vector<std::string> lines;
        std::string all = log();
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    // The runs that were not key listings.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const std::string& r : runs())
            if (r.rfind("-kv ", 0) != 0 && r.rfind("-kc ", 0) != 0 && r.rfind("-kvc ", 0) != 0)
                out.push_back(r);
        return out;
    }

    void browse() { EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted); }
    void choose() { keys::choose_recipients(compose); }

    // What a help box shows: its title and six lines, as it was first drawn.
    void watch_boxes() {
        boxes.clear();
        term().on_present = [this](const platform::CellGrid&) {
            if (char_at(10, 7) != 218 || char_at(70, 20) != 217) return;
            std::string box = codec::trimmed(text_at(11, 9, 59));
            for (int row = 11; row <= 16; ++row)
                box += "|" + codec::trimmed(text_at(11, row, 59));
            if (boxes.empty() || boxes.back() != box) boxes.push_back(box);
        };
    }
    std::vector<std::string> boxes;
};

// Two keys of one name, and long names that share their first 23
// characters: each entry shows what tells it from the other (the address),
// and the marked key, not the first one of that name, is the recipient.
TEST_F(RightKeyTest, LookAlikesShowTheirAddressesAndTheMarkedKeyIsTheRecipient) {
    use_ring(ring(), look_alikes());
    keys().keys({key::down, ' ', key::down, key::down, ' ', key::enter});
    choose();
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(composed_for, "0x2222BBBB 0x4444DDDD ");
    const std::vector<std::string> entries = {"rosa@example.us", "rosa.new@example.us",
                                              "cms@example.com", "cmj@example.com", "Ann Lee"};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(value_at(30, 11 + static_cast<int>(i), 20), entries[i]) << i;

    // The browser's names column, as wide as the longest name (23).
    keys().keys({key::down});
    browse();
    for (std::size_t i = 0; i < entries.size() && i < 5; ++i)
        EXPECT_EQ(value_at(5, 2 + static_cast<int>(i), 20), entries[i]) << i;
    EXPECT_EQ(value_at(16, 9), "Rosa Parks") << "the panel shows the name";
    EXPECT_EQ(value_at(16, 10, 36), "rosa.new@example.us");
}

// The same name and the same address: the key IDs tell them apart.
TEST_F(RightKeyTest, LookAlikesWithOneAddressShowTheirKeyIds) {
    use_ring(ring(), {{"Bo <bo@x.org>", "AAAA0001", fingerprint_for(1)},
                      {"Bo <bo@x.org>", "AAAA0002", fingerprint_for(2)},
                      {"Al <al@x.org>", "AAAA0003", fingerprint_for(3)}});
    browse();
    EXPECT_EQ(value_at(5, 2, 10), "0xAAAA0001");
    EXPECT_EQ(value_at(5, 3, 10), "0xAAAA0002");
    EXPECT_EQ(value_at(5, 4, 10), "Al");
    EXPECT_EQ(char_at(1, 1), 218);
    EXPECT_EQ(char_at(17, 1), 191) << "the names column widened to the key IDs";
    EXPECT_EQ(char_at(18, 1), 218) << "the legend box right beside it";
}

// Every key command names the highlighted key by its ID, on the ring
// shown: PGP is told that ring, also after F5 chose another.
TEST_F(RightKeyTest, KeyCommandsNameTheKeyByItsIdOnTheRingShown) {
    use_ring(second(), {look_alikes()[1], look_alikes()[3]});
    use_ring(ring(), look_alikes());
    keys().keys({key::down, key::f2, '3'});
    keys().type('x', 1000);  // PGP's last screen
    keys().keys({key::f5, key::tab, 's', key::alt_o});
    keys().keys({key::down, key::f2, '1'});
    keys().type('x', 1000);
    browse();
    const std::vector<std::string> expected = {
        "-ke 0x2222BBBB " + ring() + " +pubring=" + ring(),
        "-kr 0x4444DDDD " + second() + " +pubring=" + second(),
    };
    EXPECT_EQ(commands(), expected);
}

// PGP 2.3a lists six-digit key IDs, and that is what it is given; it knows
// no PubRing setting, so its default ring is named only as the command's
// own argument.
TEST_F(RightKeyTest, Pgp23aKeysGoByTheirSixDigitIds) {
    use_ring(ring(), look_alikes(), {}, keys_test::Layout::pgp23a);
    keys().keys({key::down, key::f2, '3'});
    keys().type('x', 1000);
    keys().keys({' ', key::f3});
    browse();
    EXPECT_EQ(commands(), std::vector<std::string>{"-ke 0x22BBBB " + ring()});
    EXPECT_EQ(composed_for, "0x22BBBB ");
}

// Two listed keys with one key ID: PGP would take whichever comes first, so
// a box names both, the key cannot be marked and no command runs on it.
TEST_F(RightKeyTest, AKeyIdThatFindsTwoKeysIsNamedInABoxAndNothingRuns) {
    use_ring(ring(), troubled_ring());
    watch_boxes();
    keys().keys({key::end, ' ', 'x', key::enter});  // "x" closes the box
    choose();
    EXPECT_EQ(composed, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(),
              "Two Keys, One Key ID|PGP finds keys by key ID, and 0x0C44D21B finds both|"
              "Bruno Marek <bruno@example.net>|Mallory Twin <mallory@example.com>||"
              "PGP could take the wrong key:|nothing has been done.");

    boxes.clear();
    keys().keys({key::end, key::f2, '3'});
    keys().type('x', 25000);  // after the box
    browse();
    EXPECT_EQ(commands(), std::vector<std::string>{});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().substr(0, 20), "Two Keys, One Key ID");
}

// A revoked and a disabled key carry their mark in both lists, and neither
// can be marked as a recipient: a box names the key and the reason before
// anything is written.
TEST_F(RightKeyTest, RevokedAndDisabledKeysAreMarkedAndRefusedAsRecipients) {
    use_ring(ring(), troubled_ring());
    watch_boxes();
    keys().keys({key::down, ' ', 'x', key::down, ' ', 'x', key::esc});
    choose();
    EXPECT_EQ(composed, 0);
    EXPECT_EQ(char_at(29, 12), 'R');
    EXPECT_EQ(char_at(29, 13), 'D');
    EXPECT_EQ(char_at(29, 11), ' ');
    EXPECT_EQ(char_at(28, 12), ' ') << "no check mark";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              "Not a Recipient|Dora Wexler <dora@example.net>|0x15EFABA5: this key has been "
              "revoked.||Its owner has withdrawn it, and PGP encrypts|to no revoked key.|");
    EXPECT_EQ(boxes[1].substr(0, 64),
              "Not a Recipient|Chidi Okafor <chidi@example.com>|0x9E01F6A8: thi");

    // The browser's marks choose F3's recipients: the same.
    boxes.clear();
    keys().keys({key::down, ' ', 'x', key::up, ' ', key::f3});
    browse();
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(composed_for, "0x5A3C19E7 ");
    EXPECT_EQ(char_at(4, 3), 'R');
    EXPECT_EQ(char_at(4, 4), 'D');
    EXPECT_EQ(boxes.size(), 1u);
}

// PGP finds no disabled key except to enable it: removing or copying one
// says so first, and nothing runs; enabling it runs.
TEST_F(RightKeyTest, ADisabledKeyIsEnabledBeforeAnyOtherKeyCommand) {
    use_ring(ring(), troubled_ring());
    watch_boxes();
    keys().keys({key::down, key::down, key::f2, '1'});
    keys().type('x', 25000);
    keys().keys({key::f2, '2'});
    keys().type('x', 25000);
    keys().keys({key::f2, '6'});
    keys().type('x', 1000);
    browse();
    EXPECT_EQ(commands(),
              std::vector<std::string>{"-kd 0x9E01F6A8 " + ring() + " +pubring=" + ring()});
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(),
              "Key Is Disabled|Chidi Okafor <chidi@example.com>|0x9E01F6A8: this key is "
              "disabled.||PGP finds no disabled key for this command: enable|it first "
              "(\"Disable or reenable this key\").|Nothing has been done.");
}

// After a key command the browser lists the ring anew and keeps the same
// key highlighted and in view; a disable shows at once.
TEST_F(RightKeyTest, AfterAKeyCommandTheSameKeyStaysHighlightedAndADisableShowsAtOnce) {
    std::vector<TestKey> eight;
    for (int i = 1; i <= 8; ++i)
        eight.push_back({"Person " + std::to_string(i) + " <p" + std::to_string(i) + "@x>",
                         "ABCD000" + std::to_string(i), fingerprint_for(static_cast<unsigned>(i))});
    std::vector<TestKey> disabled = eight;
    disabled[6].disabled = true;
    use_ring(ring(), eight, disabled);
    keys().keys({key::down, key::down, key::f2, '3'});
    keys().type('x', 1000);
    browse();
    EXPECT_EQ(value_at(16, 9), "Person 3");
    EXPECT_EQ(char_at(2, 4), 16) << "highlighted on the list's third row";
    EXPECT_EQ(keys::key_browser_state().current, 3);

    keys().keys({key::end, key::up, key::f2, '6'});
    keys().type('x', 1000);
    browse();
    EXPECT_EQ(value_at(16, 9), "Person 7");
    EXPECT_EQ(value_at(8, 12), "Key is disabled.");
    EXPECT_EQ(char_at(2, 6), 16) << "in view, on the list's last row";
    EXPECT_EQ(char_at(4, 6), 'D');
}

// Letters go to the next name that begins with them, with case and accents
// folded; find folds them the same way.
TEST_F(RightKeyTest, LettersAndFindFoldCaseAndAccents) {
    use_ring(ring(), {{"\xC3\x89lodie Lef\xC3\xA8vre <elodie@example.fr>", "E1000001",
                       fingerprint_for(1)},
                      {"Lars Berg <lars@example.se>", "E1000002", fingerprint_for(2)},
                      {"lower case <lc@example.org>", "E1000003", fingerprint_for(3)},
                      {"\xC3\x96rjan Ny <orjan@example.se>", "E1000004", fingerprint_for(4)}});
    struct Case {
        std::vector<std::uint8_t> typed;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{'l'}, "Lars Berg"},
        {{'l', 'l'}, "lower case"},
        {{'L', 'l', 'l'}, "Lars Berg"},
        {{'e'}, "\x90lodie Lef\x8Avre"},
        {{'l', 0x82}, "\x90lodie Lef\x8Avre"},  // é typed
        {{0x94}, "\x99rjan Ny"},                // ö typed
        {{'/', 0x82, 'l', 'o', key::enter}, "\x90lodie Lef\x8Avre"},
        {{'l', '/', 'L', 'E', 'F', 0x8A, 'v', key::enter}, "\x90lodie Lef\x8Avre"},
        {{'/', 'O', 'R', 'J', key::enter}, "\x99rjan Ny"},
    };
    for (const Case& c : cases) {
        for (std::uint8_t k : c.typed)
            keys().type(k);
        browse();
        EXPECT_EQ(value_at(16, 9), c.shown) << std::string(c.typed.begin(), c.typed.end());
    }
}

// Only a click outside all of the browser's windows chooses another ring.
TEST_F(RightKeyTest, OnlyAClickOutsideTheWindowsChoosesAnotherRing) {
    use_ring(ring(), troubled_ring());
    struct Case {
        int col, row;
        bool chooser;
    };
    // The list: columns 1 to 21, rows 1 to 7; the legend from column 22,
    // rows 1 to 7; the details box rows 8 to 24.
    const std::vector<Case> cases = {{60, 20, false}, {8, 12, false}, {50, 4, false},
                                     {22, 3, false},  {40, 25, true}};
    for (const Case& c : cases) {
        MouseScript(term()).click(c.col, c.row);
        browse();
        const bool chooser = row_text(3).find("Choose a PGP Key Ring File") != std::string::npos;
        EXPECT_EQ(chooser, c.chooser) << c.col << "," << c.row;
    }
    // Below a short list.
    use_ring(ring(), look_alikes());
    keys_test::use_keys({look_alikes()[4]});
    MouseScript(term()).click(5, 6);
    browse();
    EXPECT_NE(row_text(3).find("Choose a PGP Key Ring File"), std::string::npos);
}

// F3 composes inside the browser's list: the options screen that follows
// is a list of its own, which sets the shared settings its own way. The
// browser's list, still running, is not disturbed by it (a sanitizer run
// saw it read beyond the options' four marks).
TEST_F(RightKeyTest, F3SOptionsListLeavesTheBrowsersListWhole) {
    std::vector<TestKey> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back({"Person " + std::to_string(i) + " <p" + std::to_string(i) + "@x>",
                        "ABCD00" + std::to_string(10 + i),
                        fingerprint_for(static_cast<unsigned>(i))});
    use_ring(ring(), many);
    std::vector<bool> options;
    compose = [&] {
        ++composed;
        composed_for = keys::recipient_string().str();
        screen::reset_tag_list_settings();
        screen::TagListSettings& s = screen::tag_list_settings();
        s.exit_keys = screen::KeySet{key::enter, key::esc};
        screen::tag_list(std::vector<std::string>{"one", "two", "three", "four"}, 4);
        options = s.tags;
    };
    keys().keys({key::end, ' ', key::f3, ' ', key::enter, key::up});
    browse();
    EXPECT_EQ(composed_for, "0xABCD0022 ");
    EXPECT_EQ(options, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(value_at(16, 9), "Person 11") << "the browser goes on";
    EXPECT_EQ(value_at(5, 5, 9), "Person 11");
}

// With EncryptToSelf on, PGP encrypts to the user's own key (MyName) too:
// when the ring shown does not hold it, a box says so before the message
// is written.
TEST_F(RightKeyTest, EncryptToSelfWithoutTheOwnKeyOnTheRingIsSaidFirst) {
    struct Case {
        std::string my_name;
        bool encrypt_to_self;
        bool box;
    };
    const std::vector<Case> cases = {
        {"OLGA", true, true},       {"ANNA", true, false},       {"0X5A3C19E7", true, false},
        {"0X12345678", true, true}, {"CHIDI", true, true},  // disabled: PGP passes it over
        {"OLGA", false, false},     {"", true, false},  // PGP's first secret key: not known here
    };
    use_ring(ring(), troubled_ring());
    for (const Case& c : cases) {
        watch_boxes();
        pgp_runner::settings().my_name = c.my_name;
        pgp_runner::settings().encrypt_to_self = c.encrypt_to_self;
        composed = 0;
        keys().keys({' ', key::enter});
        if (c.box) keys().type('x', 1000);
        choose();
        EXPECT_EQ(composed, 1) << c.my_name;
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.my_name;
        if (c.box) {
            EXPECT_EQ(boxes[0],
                      "Your Own Key Is Not on This Ring|EncryptToSelf is on in config.txt, but "
                      "no key on|the key ring shown is MyName's (" +
                          c.my_name + "):|PGP cannot encrypt the message to you as well.||"
                                      "(F5 in Key Management chooses another ring.)|");
        }
    }
    // The browser's F3 says it too.
    watch_boxes();
    pgp_runner::settings().my_name = "OLGA";
    keys().keys({' ', key::f3});
    keys().type('x', 1000);
    browse();
    EXPECT_EQ(boxes.size(), 1u);
}

// A MyName of the form 0x... names the user's key by its ID.
TEST_F(RightKeyTest, MyNameAsAKeyIdMarksTheUsersOwnKey) {
    use_ring(ring(), troubled_ring());
    pgp_runner::settings().my_name = "0X9E01F6A8";
    keys().keys({key::down, key::down});
    browse();
    EXPECT_EQ(value_at(3, 22), "This is your key...");
    keys().keys({key::down});
    browse();
    EXPECT_EQ(value_at(3, 22).substr(0, 23), "Your personal trust of ");
}

}  // namespace
