// The argument strings of the key commands and the recipient strings, by
// tables of cases: quotes, blanks, names PGP would take for options, a
// missing own name, long user IDs and a recipient list that does not fit.

#include "keys/command_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_choice.hpp"
#include "keys/recipient_string.hpp"
#include "keys/ring_setting.hpp"
#include "keys/user_id_list.hpp"
#include "platform/process.hpp"

namespace {

using namespace keys;

TEST(CommandWords, KeysGoByTheirKeyIdsAsListed) {
    EXPECT_EQ(key_id_word("5A3C19E7"), "0x5A3C19E7");
    EXPECT_EQ(key_id_word("A966DD"), "0xA966DD") << "PGP 2.3a's six digits";
    EXPECT_EQ(key_id_word(" 5A3C19E7 "), "0x5A3C19E7");
}

TEST(CommandWords, TheSixKeyOperationsAndAddingAKey) {
    const std::string q = key_id_word("5A3C19E7");
    struct Case {
        pgp_runner::ArgumentString arguments;
        std::string expected;
    };
    const std::string ring = "/home/al/.pgp/pubring.pgp";
    const std::vector<Case> cases = {
        {remove_key_arguments(q, ring), "-kr 0x5A3C19E7 /home/al/.pgp/pubring.pgp"},
        {extract_key_arguments(q, "ALICE.ASC", ring),
         "-kxa 0x5A3C19E7 ALICE.ASC /home/al/.pgp/pubring.pgp"},
        {edit_trust_arguments(q, ring), "-ke 0x5A3C19E7 /home/al/.pgp/pubring.pgp"},
        {certify_key_arguments(q, "ALICE", ring),
         "-ks 0x5A3C19E7 -u ALICE /home/al/.pgp/pubring.pgp"},
        {remove_signatures_arguments(q, ring),
         "-krs 0x5A3C19E7 /home/al/.pgp/pubring.pgp"},
        {disable_key_arguments(q, ring), "-kd 0x5A3C19E7 /home/al/.pgp/pubring.pgp"},
        {add_key_arguments("/home/al/bob.asc", ring),
         "-ka /home/al/bob.asc /home/al/.pgp/pubring.pgp"},
        // Without a name of one's own, PGP's default signing key.
        {certify_key_arguments(q, "", ring),
         "-ks 0x5A3C19E7 /home/al/.pgp/pubring.pgp"},
        // A name and a ring with blanks stay one word each.
        {certify_key_arguments(q, "ALICE TEST", "/home/al/my keys/pubring.pgp"),
         "-ks 0x5A3C19E7 -u \"ALICE TEST\" \"/home/al/my keys/pubring.pgp\""},
        {certify_key_arguments(q, "AL\"ICE", ring),
         "-ks 0x5A3C19E7 -u ALICE /home/al/.pgp/pubring.pgp"},
        {add_key_arguments("/tmp/new key.asc", "/k/my ring.pgp"),
         "-ka \"/tmp/new key.asc\" \"/k/my ring.pgp\""},
        // Paths that begin with "-" are never taken for options.
        {remove_key_arguments(q, "-kr"), "-kr 0x5A3C19E7 ./-kr"},
        {extract_key_arguments(q, "-kx", "-ring.pgp"),
         "-kxa 0x5A3C19E7 ./-kx ./-ring.pgp"},
        {extract_key_arguments(q, "a b", "/k/my ring.pgp"),
         "-kxa 0x5A3C19E7 \"a b\" \"/k/my ring.pgp\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arguments.text().view(), c.expected);
        EXPECT_TRUE(c.arguments.usable()) << c.expected;
    }
}

// The ring every run works on is named as PGP's PubRing setting, one word
// whatever the path holds; PGP 2.3a (six-digit key IDs) knows no such
// setting and gets none for its default ring.
TEST(CommandWords, TheRingSetting) {
    pgp_runner::ArgumentString a("-ate letter.txt 0x5A3C19E7 ");
    add_ring_setting(a, "/k/my ring.pgp");
    EXPECT_EQ(a.text().view(), "-ate letter.txt 0x5A3C19E7  +pubring=\"/k/my ring.pgp\"");
    EXPECT_EQ(platform::split_dos_words(a.text().view()).back(), "+pubring=/k/my ring.pgp");
    pgp_runner::ArgumentString b("-kv");
    add_ring_setting(b, "-odd.pgp");
    EXPECT_EQ(platform::split_dos_words(b.text().view()).back(), "+pubring=./-odd.pgp");

    struct Case {
        std::string ring;
        keyring::ListingLayout layout;
        bool wanted;
    };
    const std::vector<Case> cases = {
        {"/h/.pgp/second.pgp", keyring::long_layout, true},
        {"/h/.pgp/second.pgp", keyring::short_layout, true},
        {"/h/.pgp/second.pgp", {}, true},
        {"/h/.pgp/pubring.pgp", keyring::long_layout, true},
        {"/h/.pgp/pubring.pgp", keyring::short_layout, false},
        {"/h/.pgp/pubring.pgp", {}, false},  // no listing yet: not known which PGP runs
        {"", keyring::long_layout, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ring_setting_wanted(c.ring, "/h/.pgp", c.layout), c.wanted) << c.ring;
}

TEST(CommandWords, AFileNameWithADoubleQuoteCannotBeRun) {
    EXPECT_FALSE(add_key_arguments("/tmp/a\"b.asc", "/k/pubring.pgp").usable());
}

TEST(RecipientString, KeyIdsInListOrderEachWithABlank) {
    RecipientString r;
    for (const char* id : {"5A3C19E7", "0C44D21B", "A966DD"})
        ASSERT_TRUE(append_recipient(r, id));
    EXPECT_EQ(r.view(), "0x5A3C19E7 0x0C44D21B 0xA966DD ");
}

TEST(RecipientString, AnOverflowIsRefusedWhole) {
    RecipientString r;
    int added = 0;
    while (append_recipient(r, "5A3C19E7"))
        ++added;
    EXPECT_EQ(added, 4096 / 11);
    const std::string before = r.str();
    EXPECT_FALSE(append_recipient(r, "5A3C19E7"));
    EXPECT_EQ(r.str(), before) << "nothing of a recipient that does not fit is kept";
}

TEST(UserIdList, EntriesAndShownNames) {
    struct Case {
        std::string user_id, entry, shown;
    };
    const std::string long_name = "Bartholomew Fitzgerald-Montgomery";
    const std::vector<Case> cases = {
        {"Alice Smith <alice>", "Alice Smith", "Alice Smith"},
        {"Bob<bob>", "Bo", "Bo"},
        {"<only@address>", "<only@address>", "<only@address>"},
        {"x<y>", "x<y>", "x<y>"},
        {"No Address At All But Rather Long Indeed, Much Longer Than Forty",
         "No Address At All But R", "No Address At All But Rather Long Indeed"},
        {long_name + " <b@f.m>", long_name.substr(0, 23), long_name},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user_id_entry(c.user_id).view(), c.entry) << c.user_id;
        EXPECT_EQ(shown_name(c.user_id), c.shown) << c.user_id;
    }
}

TEST(UserIdList, Utf8UserIdsAreCutByCharacters) {
    struct Case {
        std::string user_id, entry_bytes, entry_cells, shown;
    };
    std::string e45, e40, e23;  // é (C3 A9, CP437 130) 45, 40 and 23 times
    for (int i = 0; i < 45; ++i)
        e45 += "\xC3\xA9";
    e40 = e45.substr(0, 80);
    e23 = e45.substr(0, 46);
    const std::vector<Case> cases = {
        // The character before "<" goes whole.
        {"Jos\xC3\xA9<j@x>", "Jos", "Jos", "Jos"},
        {"\xC3\xA9<j@x>", "\xC3\xA9<j@x>", "\x82<j@x>", "\xC3\xA9<j@x>"},
        {e45, e23, std::string(23, '\x82'), e40},
        // A character that a capacity cut split is not shown.
        {"Ren\xC3", "Ren\xC3", "Ren", "Ren\xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry_text(c.user_id, true), c.entry_bytes) << c.user_id;
        EXPECT_EQ(user_id_entry(c.user_id, true).view(), c.entry_cells) << c.user_id;
        EXPECT_EQ(shown_name(c.user_id, true), c.shown) << c.user_id;
    }
}

}  // namespace
