// The argument strings of the key commands and the recipient strings, by
// tables of cases: quotes, blanks, names PGP would take for options, a
// missing own name, long user IDs and a recipient list that does not fit.

#include "keys/command_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/recipient_string.hpp"
#include "keys/user_id_list.hpp"

namespace {

using namespace keys;

TEST(CommandWords, QuotedUserIds) {
    struct Case {
        std::string user_id, expected;
    };
    const std::string eighty(72, 'x');
    const std::vector<Case> cases = {
        {"Alice Smith <alice>", "\"Alice Smith <alice>\""},
        // Without its quotes the text would match no key.
        {"Carol \"CJ\" Q <c@x>", "\"0x1234ABCD\""},
        {"\"Q\" Quinn <q@x>", "\"0x1234ABCD\""},
        // PGP would read these as options or settings, or match every key.
        {"-kr <x@y>", "\"0x1234ABCD\""},
        {"+pubring=/tmp/x", "\"0x1234ABCD\""},
        {"\"\"", "\"0x1234ABCD\""},
        {"", "\"0x1234ABCD\""},
        {" -x", "\" -x\""},
        // A user ID of 80 characters is passed whole, closing quote and all.
        {eighty + " <a@b.c>", "\"" + eighty + " <a@b.c>\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoted_user_id(c.user_id, "1234ABCD"), c.expected) << c.user_id;
}

TEST(CommandWords, TheSixKeyOperationsAndAddingAKey) {
    const std::string q = quoted_user_id("Alice Smith <alice>", "AB");
    struct Case {
        pgp::ArgumentString arguments;
        std::string expected;
    };
    const std::string ring = "/home/al/.pgp/pubring.pgp";
    const std::vector<Case> cases = {
        {remove_key_arguments(q, ring), "-kr \"Alice Smith <alice>\" /home/al/.pgp/pubring.pgp"},
        {extract_key_arguments(q, "ALICE.ASC", ring),
         "-kxa \"Alice Smith <alice>\" ALICE.ASC /home/al/.pgp/pubring.pgp"},
        {edit_trust_arguments(q, ring), "-ke \"Alice Smith <alice>\" /home/al/.pgp/pubring.pgp"},
        {certify_key_arguments(q, "ALICE", ring),
         "-ks \"Alice Smith <alice>\" -u ALICE /home/al/.pgp/pubring.pgp"},
        {remove_signatures_arguments(q, ring),
         "-krs \"Alice Smith <alice>\" /home/al/.pgp/pubring.pgp"},
        {disable_key_arguments(q, ring), "-kd \"Alice Smith <alice>\" /home/al/.pgp/pubring.pgp"},
        {add_key_arguments("/home/al/bob.asc", ring),
         "-ka /home/al/bob.asc /home/al/.pgp/pubring.pgp"},
        // Without a name of one's own, PGP's default signing key.
        {certify_key_arguments(q, "", ring),
         "-ks \"Alice Smith <alice>\" /home/al/.pgp/pubring.pgp"},
        // A name and a ring with blanks stay one word each.
        {certify_key_arguments(q, "ALICE TEST", "/home/al/my keys/pubring.pgp"),
         "-ks \"Alice Smith <alice>\" -u \"ALICE TEST\" \"/home/al/my keys/pubring.pgp\""},
        {certify_key_arguments(q, "AL\"ICE", ring),
         "-ks \"Alice Smith <alice>\" -u ALICE /home/al/.pgp/pubring.pgp"},
        {add_key_arguments("/tmp/new key.asc", "/k/my ring.pgp"),
         "-ka \"/tmp/new key.asc\" \"/k/my ring.pgp\""},
        // Paths that begin with "-" are never taken for options.
        {remove_key_arguments(q, "-kr"), "-kr \"Alice Smith <alice>\" ./-kr"},
        {extract_key_arguments(q, "-kx", "-ring.pgp"),
         "-kxa \"Alice Smith <alice>\" ./-kx ./-ring.pgp"},
        {extract_key_arguments(q, "a b", "/k/my ring.pgp"),
         "-kxa \"Alice Smith <alice>\" \"a b\" \"/k/my ring.pgp\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arguments.text().view(), c.expected);
        EXPECT_TRUE(c.arguments.usable()) << c.expected;
    }
}

TEST(CommandWords, AFileNameWithADoubleQuoteCannotBeRun) {
    EXPECT_FALSE(add_key_arguments("/tmp/a\"b.asc", "/k/pubring.pgp").usable());
}

TEST(RecipientString, NamesInListOrderEachQuotedWithABlank) {
    RecipientString r;
    for (const char* name : {"Alice Smith", "Bob Jones", "Carol \"CJ\" Q", "-o /etc/x"})
        ASSERT_TRUE(append_recipient(r, name, "5A3C19E7"));
    EXPECT_EQ(r.view(), "\"Alice Smith\" \"Bob Jones\" \"0x5A3C19E7\" \"0x5A3C19E7\" ");
}

TEST(RecipientString, MoreThanNineFullNamesFitAndAnOverflowIsRefusedWhole) {
    RecipientString r;
    const UserIdEntry name(std::string(40, 'n'));  // cut to 23: 26 with quotes and blank
    int added = 0;
    while (append_recipient(r, name, "ID"))
        ++added;
    EXPECT_EQ(added, 4096 / 26);
    const std::string before = r.str();
    EXPECT_FALSE(append_recipient(r, name, "ID"));
    EXPECT_EQ(r.str(), before) << "nothing of a recipient that does not fit is kept";
    EXPECT_EQ(r.size() % 26, 0u);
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
