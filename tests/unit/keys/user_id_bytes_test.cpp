// User IDs beyond ASCII, headless: listings in UTF-8 show each character as
// its CP437 cell in the browser's list, the details panel and the recipient
// selection, while the recipient string keeps the listing's bytes and find
// matches what the screen shows; a listing in Latin-1 stays byte for byte.
// And an entry longer than the ring's longest name is cut to the names
// column, so that the list's frame leaves the legend box whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/choose_recipients.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_data.hpp"
#include "keys/user_id_list.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::fingerprint_for;
using keys_test::TestKey;

// UTF-8: É is C3 89, è C3 A8, é C3 A9, ü C3 BC, ß C3 9F, Ł C5 81 (which
// CP437 lacks).
const std::string edouard =
    "\xC3\x89"
    "douard Lef\xC3\xA8vre";
const std::string eleonore = "\xC3\x89l\xC3\xA9onore Dupr\xC3\xA9-Lef\xC3\xA8vre";  // 22 characters
const std::string juergen = "J\xC3\xBCrgen Gro\xC3\x9F";
const std::string lukasz = "\xC5\x81ukasz Nowak";

std::vector<TestKey> utf8_ring() {
    return {
        {"Anna Lindqvist <anna@example.org>", "5A3C19E7", fingerprint_for(1)},
        {juergen + " <j\xC3\xBCrgen@example.de>",
         "0C44D21B",
         fingerprint_for(2),
         "complete",
         "complete",
         {{"complete", edouard + " <edouard@example.fr>"}}},
        {edouard + " <edouard@example.fr>", "9E01F6A8", fingerprint_for(3)},
        {eleonore + " <eleonore@example.fr>", "47B2AC0D", fingerprint_for(4)},
        {lukasz + " <lukasz@example.pl>", "E3110005", fingerprint_for(5)},
    };
}

class UserIdBytesTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        pgp_runner::settings().pgp_dir = dir.str();
        pgp_runner::settings().key_ring = dir / "pubring.pgp";
        keys_test::use_keys(utf8_ring());
    }
    void browse() { EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted); }
    // The entry texts of the browser's list, rows 2 to 6 from column 5.
    static std::string entry_at(int row, int length = 23) { return text_at(5, row, length); }
};

TEST_F(UserIdBytesTest, Utf8NamesShowAsTheirCharactersInTheListAndTheDetails) {
    ASSERT_TRUE(keys::key_data().utf8_listings);
    keys().keys({key::down});
    browse();
    // Each character one cell: É 144, è 138, é 130, ü 129, ß 225, Ł the mark.
    EXPECT_EQ(entry_at(3, 11), "J\x81rgen Gro\xE1");
    EXPECT_EQ(entry_at(4, 15),
              "\x90"
              "douard Lef\x8Avre");
    // 22 characters (27 bytes) fit the entry whole, and the names column is
    // 22 wide: the list's frame ends at column 29, the legend box starts at 30.
    EXPECT_EQ(entry_at(5, 22), "\x90l\x82onore Dupr\x82-Lef\x8Avre");
    EXPECT_EQ(entry_at(6, 12), "\xFEukasz Nowak");
    EXPECT_EQ(char_at(29, 1), 191);
    EXPECT_EQ(char_at(30, 1), 218);
    // The details of Jürgen: name, address and signer as characters.
    EXPECT_EQ(value_at(16, 9, 30), "J\x81rgen Gro\xE1");
    EXPECT_EQ(value_at(16, 10, 30), "j\x81rgen@example.de");
    EXPECT_EQ(value_at(8, 15, 44),
              "\x90"
              "douard Lef\x8Avre");
    EXPECT_EQ(value_at(3, 22, 60), "Your personal trust of J\x81rgen Gro\xE1 is: complete");
}

TEST_F(UserIdBytesTest, RecipientsGoByKeyIdWhateverTheirCharacters) {
    // The browser's F3 and the recipient selection alike.
    keys().keys({key::down, ' ', key::down, ' ', key::f3});
    browse();
    EXPECT_EQ(composed_for, "0x0C44D21B 0x9E01F6A8 ");

    composed_for.clear();
    keys().keys({key::down, key::down, key::down, key::down, ' ', key::enter});
    keys::choose_recipients(compose);
    EXPECT_EQ(composed_for, "0xE3110005 ");
    EXPECT_EQ(text_at(30, 15, 12), "\xFEukasz Nowak");
}

TEST_F(UserIdBytesTest, FindMatchesTheCharactersAsShown) {
    // É typed (CP437 144) finds Édouard; "è" (138) in "lef\x8a" finds him too,
    // from where the find starts.
    for (const std::string& typed : {std::string("\x90"
                                                 "dou"),
                                     std::string("lef\x8Av")}) {
        keys_test::use_keys(utf8_ring());
        keys().type('/');
        keys().type(typed);
        browse();
        EXPECT_EQ(value_at(16, 9, 30),
                  "\x90"
                  "douard Lef\x8Avre")
            << typed;
        EXPECT_EQ(char_at(2, 4), 16) << typed;
    }
}

TEST_F(UserIdBytesTest, ALatin1ListingStaysByteForByte) {
    // É is C9 and è E8 in Latin-1: not UTF-8, so each byte is its CP437 cell.
    const std::string latin1 =
        "\xC9"
        "douard Lef\xE8vre";
    keys_test::use_keys({{latin1 + " <edouard@example.fr>", "9E01F6A8", fingerprint_for(3)},
                         {"Anna Lindqvist <anna@example.org>", "5A3C19E7", fingerprint_for(1)}});
    ASSERT_FALSE(keys::key_data().utf8_listings);
    keys().keys({' ', key::f3});
    browse();
    EXPECT_EQ(entry_at(2, 15), latin1);
    EXPECT_EQ(value_at(16, 9, 30), latin1);
    EXPECT_EQ(composed_for, "0x9E01F6A8 ");
}

TEST_F(UserIdBytesTest, AnEntryLongerThanTheNamesIsCutToTheListsWidth) {
    // The "<" of the second user ID lies past the user ID column's 80
    // characters: its entry is its first 23 characters, longer than the
    // ring's longest name (14).
    const std::string far = "Wilhelmina " + std::string(80, 'w') + " <w@x>";
    keys_test::use_keys({{"Anna Lindqvist <anna@example.org>", "5A3C19E7", fingerprint_for(1)},
                         {far, "0C44D21B", fingerprint_for(2)},
                         {"Dora Wexler <dora@example.net>", "47B2AC0D", fingerprint_for(3)}});
    keys().keys({key::down});
    browse();
    // The list's frame runs from column 1 to 21, the legend box from 22.
    EXPECT_EQ(char_at(21, 1), 191);
    EXPECT_EQ(char_at(21, 3), 179);
    EXPECT_EQ(char_at(21, 5), 217);
    EXPECT_EQ(char_at(22, 1), 218);
    EXPECT_EQ(char_at(22, 3), 179);
    EXPECT_EQ(char_at(22, 7), 192);
    EXPECT_EQ(entry_at(3, 15), "Wilhelmina www ");
    // The details panel still shows the name in full, as far as it has room.
    EXPECT_EQ(value_at(16, 9, 40), "Wilhelmina " + std::string(29, 'w'));
}

TEST_F(UserIdBytesTest, WithoutAnyAddressTheNamesColumnIsTheLongestEntry) {
    // No user ID has a name before an address (the longest name is 0): the
    // list keeps its entries whole and the legend box moves beside it.
    keys_test::use_keys({{"Anna Lindqvist", "5A3C19E7", fingerprint_for(1)},
                         {"Bruno Marek", "0C44D21B", fingerprint_for(2)}});
    browse();
    EXPECT_EQ(entry_at(2, 15), "Anna Lindqvist ");
    EXPECT_EQ(char_at(21, 1), 191);
    EXPECT_EQ(char_at(22, 1), 218);
}

}  // namespace
