// The edge cases of the four passes, on small listings written for each.

#include <gtest/gtest.h>

#include <cstdio>

#include "keyring/key_ring.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_passes.hpp"
#include "keyring_test_support.hpp"

namespace {

using namespace keyring_test;
using keyring::parse_key_ring;

// The three lines before the keys of a key view listing, long layout.
const std::string long_head = "\nKey ring: 'pubring.pgp'\nType Bits/KeyID    Date       User ID\n";
// This header puts "User" at offset 29, where long_head has it at offset 30. That one column is
// the whole difference between the two layouts, so the blanks inside these strings must not be
// reflowed.
const std::string short_head = "\nKey ring: 'pubring.pgp'\nType bits/keyID   Date       User ID\n";
// It starts with a line break, so a listing that begins with it has an empty first line and the
// table header second. Rows of the trust table are appended directly after it.
const std::string check_head = "\n  KeyID    Trust     Validity  User ID\n";
// The row expected for a table line that isn't a key's own line, such as a signature or a further
// user ID. Such lines still take a place in the trust list.
const TrustRow none{"", "", "", ""};

// A key line of the key view listing, long layout, with this user ID column.
std::string key_line(const std::string& user_id, const std::string& key_id = "5A3C19E7") {
    // The parts before the user ID add up to 30 characters: 10 up to the slash, 8 of key ID, a
    // blank, 10 of date and a blank. The user ID thus lands at offset 30, under "User" in
    // long_head. A key ID of another length would shift it out of its column. No line break is
    // added, so callers append one.
    return "pub  1024/" + key_id + " 1995/03/14 " + user_id;
}

// The key ring of listings whose fingerprint listing decides the long layout.
keyring::KeyRing parse_long(Texts texts) {
    // Whatever the caller put in fingerprints is overwritten, so tests of the fingerprint pass
    // call parse_key_ring directly. The header has no key lines after it, which leaves the
    // fingerprint list empty.
    texts.fingerprints = long_head;
    return parse_key_ring(listings(texts));
}

// The position of "User" decides, not the spelling of the header: 2.6.2 writes "bits/keyID" just
// as 2.3a does, yet has the long layout. Of these cases, those with "User" at offset 29 give short
// IDs; "User" at offset 0 or an empty line gives long ones.
TEST(ListingPassTest, LayoutChoiceFromTheThirdLineOfTheFingerprintListing) {
    struct Case {
        std::string third_line;
        bool long_ids;
    };
    const Case cases[] = {
        {"Type bits/keyID   Date       User ID", false},  // 2.3a: "User" at column 30
        {"Type Bits/KeyID    Date       User ID", true},  // 2.6.3
        {"Type bits/keyID    Date       User ID", true},  // 2.6.2
        {std::string(29, 'x') + "User", false},          {"User ID", true}, {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third_line);
        // Two line breaks in front make the case's text the third line. With an empty text the
        // third line still exists but is blank, and that counts as the long layout.
        const auto ring = parse_key_ring(listings({.fingerprints = "\n\n" + c.third_line + "\n"}));
        EXPECT_EQ(ring.long_key_ids, c.long_ids);
        EXPECT_EQ(ring.layout, c.long_ids ? keyring::long_layout : keyring::short_layout);
    }
    // The layout decided there cuts the key view listing.
    const auto ring = parse_key_ring(
        listings({.view = short_head + "pub  1024/3C19E7 1993/05/14  Anna <a@example.org>\n",
                  .fingerprints = short_head}));
    // The six-digit key ID ends at offset 16, and the date with its two blanks runs up to offset
    // 29, where "Anna" starts. Cut by the long layout, from offset 30, the user ID would lose its
    // first letter.
    EXPECT_EQ(key_rows(ring),
              (std::vector<KeyRow>{{1, "3C19E7", "Anna <a@example.org>", "a@example.org"}}));
}

TEST(ListingPassTest, FingerprintPassTakesTheLineAfterEveryKeyLine) {
    // Ten groups of four digits, nine gaps and one extra blank in the middle gap make 50
    // characters, two more than the 48 of a 16-byte fingerprint written in pairs.
    const std::string v4 = "ABCD EF01 2345 6789 ABCD  EF01 2345 6789 ABCD EF01";
    // Bruno's key line uses up Chidi's as its fingerprint line, so Chidi gets no row of his own.
    // What is stored for Bruno is that line from offset 30 on, which is where its user ID starts.
    const auto ring = parse_key_ring(
        listings({.fingerprints = long_head +
                                  // today's fingerprint, as our pgp lists it: all 50 kept
                                  key_line("Anna <anna@example.org>") + "\n" +
                                  "          Key fingerprint =  " + v4 + "\n" +
                                  // a key line right after a key line is taken as its fingerprint
                                  key_line("Bruno <bruno@example.net>", "0C44D21B") + "\n" +
                                  key_line("Chidi <chidi@example.com>", "9E01F6A8") + "\n" +
                                  "                              Dora <dora@secret.example>\n" +
                                  "                             whatever it holds\n" +
                                  key_line("Eve <eve@example.org>", "11112222") + "\n"}));
    // Three rows come out of four key lines. Dora's line gives no row although it holds "sec",
    // because the letters don't stand at the start of the line; the line below it is therefore no
    // fingerprint either.
    EXPECT_EQ(fingerprint_rows(ring),
              (std::vector<FingerprintRow>{
                  {"5A3C19E7", v4},
                  {"0C44D21B", "Chidi <chidi@example.com>"},
                  // "sec" inside a further user ID makes no key line
                  // the last key line has no line after it
                  {"11112222", ""},
              }));
}

// The name length counts the characters before the blank in front of "<": in "Anna Lindqvist <"
// the bracket is at offset 15, which gives 14. With no "<" in the user ID, or one at its very
// start, the length is 0.
TEST(ListingPassTest, KeyPassUserIdsAndAddresses) {
    struct Case {
        std::string user_id_column;
        KeyRow want;  // number 1
        int longest_name;
    };
    // With a ">" but no "<", the address runs from the start of the whole line up to the ">". The
    // 30 characters ahead of the user ID are then part of it: 30 + 16 = 46, still within the 50 an
    // address may have.
    const std::string prefix = key_line("");
    // An address starts after "<", and the ">" is taken out while the text behind it stays, as
    // "(work)" shows. Without a ">" it is empty. The address is looked for in the line and not in
    // the shortened user ID: 85 letters push "<a@b>" beyond the 80 kept, and a@b is still found,
    // though the name length is then 0. The string with a NUL byte is built with its length of 14,
    // because a plain literal would end at that byte.
    const Case cases[] = {
        {"Anna Lindqvist <anna@example.org>",
         {1, "5A3C19E7", "Anna Lindqvist <anna@example.org>", "anna@example.org"},
         14},
        {"  Anna Lindqvist  ", {1, "5A3C19E7", "Anna Lindqvist", ""}, 0},
        {"Anna <anna@example.org> (work)",
         {1, "5A3C19E7", "Anna <anna@example.org> (work)", "anna@example.org (work)"},
         4},
        {"anna@example.org>", {1, "5A3C19E7", "anna@example.org>", prefix + "anna@example.org"}, 0},
        {"Anna <anna@example.org", {1, "5A3C19E7", "Anna <anna@example.org", ""}, 4},
        {"<anna@example.org>", {1, "5A3C19E7", "<anna@example.org>", "anna@example.org"}, 0},
        // a blank user ID column: the key ID stands in, as PGP takes it
        {"", {1, "5A3C19E7", "0x5A3C19E7", "cannot determine e-mail address..."}, 0},
        {"    ", {1, "5A3C19E7", "0x5A3C19E7", "cannot determine e-mail address..."}, 0},
        // the user ID column is 80 wide, the address 50
        {std::string(85, 'n') + " <a@b>", {1, "5A3C19E7", std::string(80, 'n'), "a@b"}, 0},
        {"A <" + std::string(60, 'x') + ">",
         {1, "5A3C19E7", "A <" + std::string(60, 'x') + ">", std::string(50, 'x')},
         1},
        // control bytes are characters like any other
        {std::string("Nul\0Bel\x07 <n@x>", 14),
         {1, "5A3C19E7", std::string("Nul\0Bel\x07 <n@x>", 14), "n@x"},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user_id_column);
        // Each case gets a ring with one key, so the number is 1 and longest_name belongs to that
        // key alone.
        const auto ring = parse_long({.view = long_head + key_line(c.user_id_column) + "\n"});
        EXPECT_EQ(key_rows(ring), std::vector<KeyRow>{c.want});
        EXPECT_EQ(ring.longest_name, c.longest_name);
    }
}

// Key lines are the lines that start with "pub" or "sec"; a further user
// ID or any other line holding those letters elsewhere is none.
TEST(ListingPassTest, KeyPassCountsOnlyLinesStartingWithPubOrSec) {
    // The decoys hold "pub" or "sec" inside an address, inside a file name and behind 255 blanks.
    // None of these stands at the start of its line.
    const auto ring =
        parse_long({.view = long_head + key_line("Anna <anna@example.org>") + "\n" +
                            "                              Anna <anna@secure.example>\n" +
                            "Key ring: 'c:\\pgp\\pubring.pgp'\n" +
                            "                              Anna <anna@pub.example>\n" +
                            std::string(255, ' ') + "pub sec beyond column 255\n" +
                            "sec  1024/11112222 1995/03/14 Secret <s@example.org>\n" +
                            key_line("Bruno Marek <bruno@example.net>", "0C44D21B") + "\n" +
                            "3 matching keys found.\n"});
    // Numbers run on over the key lines without gaps, whatever lines lie between them, and a "sec"
    // line takes a number in the same sequence as the "pub" lines.
    EXPECT_EQ(key_rows(ring),
              (std::vector<KeyRow>{
                  {1, "5A3C19E7", "Anna <anna@example.org>", "anna@example.org"},
                  {2, "11112222", "Secret <s@example.org>", "s@example.org"},
                  {3, "0C44D21B", "Bruno Marek <bruno@example.net>", "bruno@example.net"},
              }));
    // "Bruno Marek" has 11 characters, against 6 for "Secret" and 4 for "Anna".
    EXPECT_EQ(ring.longest_name, 11);
}

// A revoked key in each version's key view listings (the user ID on the
// line after the key line, the fingerprint after that), and the disabled
// marks.
TEST(ListingPassTest, RevokedAndDisabledKeysInEveryLayout) {
    const std::string fp263 = "0B 5E 93 D7 26 48 FA C1  6D 30 A9 84 F2 17 5C E3";
    struct Case {
        std::string version, head, view, fingerprints;
        std::string key_id, revoked_id;
    };
    // The versions differ in three ways that must all lead to the same rows: a disabled key is
    // marked "pub-" by 2.6.3i and "pub@" by the other two, the user ID of a revoked key is
    // indented by 30 blanks in the long layout and 29 in the short one, and the fingerprint starts
    // at offset 30 in 2.6.3i but at 29 in the others, which also end it with a blank.
    const Case cases[] = {
        {"2.6.3i", long_head,
         "pub  1024/47B2AC0D 1994/06/21 *** KEY REVOKED ***\n" + std::string(30, ' ') +
             "Dora Wexler <dora@example.net>\n"
             "pub-  512/9E01F6A8 1995/07/30 Chidi Okafor <chidi@example.com>\n",
         "pub  1024/47B2AC0D 1994/06/21 *** KEY REVOKED ***\n" + std::string(30, ' ') +
             "Dora Wexler <dora@example.net>\n"
             "            Key fingerprint = " +
             fp263 + "\n" +
             "pub-  512/9E01F6A8 1995/07/30 Chidi Okafor <chidi@example.com>\n"
             "            Key fingerprint = " +
             fp263 + "\n",
         "9E01F6A8", "47B2AC0D"},
        {"2.6.2", "\nKey ring: 'pubring.pgp'\nType bits/keyID    Date       User ID\n",
         "pub  1024/47B2AC0D 1994/06/21 *** KEY REVOKED ***\n" + std::string(30, ' ') +
             "Dora Wexler <dora@example.net>\n"
             "pub@  512/9E01F6A8 1995/07/30 Chidi Okafor <chidi@example.com>\n",
         "pub  1024/47B2AC0D 1994/06/21 *** KEY REVOKED ***\n" + std::string(30, ' ') +
             "Dora Wexler <dora@example.net>\n"
             "          Key fingerprint =  " +
             fp263 + " \n" +
             "pub@  512/9E01F6A8 1995/07/30 Chidi Okafor <chidi@example.com>\n"
             "          Key fingerprint =  " +
             fp263 + " \n",
         "9E01F6A8", "47B2AC0D"},
        {"2.3a", short_head,
         "pub  1024/B2AC0D 1993/06/21  *** KEY REVOKED ***\n" + std::string(29, ' ') +
             "Dora Wexler <dora@example.net>\n"
             "pub@  512/01F6A8 1993/06/30  Chidi Okafor <chidi@example.com>\n",
         "pub  1024/B2AC0D 1993/06/21  *** KEY REVOKED ***\n" + std::string(29, ' ') +
             "Dora Wexler <dora@example.net>\n"
             "          Key fingerprint =  " +
             fp263 + " \n" +
             "pub@  512/01F6A8 1993/06/30  Chidi Okafor <chidi@example.com>\n"
             "          Key fingerprint =  " +
             fp263 + " \n",
         "01F6A8", "B2AC0D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto ring = parse_key_ring(
            listings({.view = c.head + c.view, .fingerprints = c.head + c.fingerprints}));
        // The text "*** KEY REVOKED ***" sits in the user ID column of the key line, so Dora's
        // user ID and address have to come from the line below. That line must not be counted as a
        // key, which is why Chidi is number 2.
        EXPECT_EQ(key_rows(ring),
                  (std::vector<KeyRow>{
                      {1, c.revoked_id, "Dora Wexler <dora@example.net>", "dora@example.net"},
                      {2, c.key_id, "Chidi Okafor <chidi@example.com>", "chidi@example.com"},
                  }));
        // This has to stop the test on a wrong size, since the checks below index the list
        // directly.
        ASSERT_EQ(ring.key_list.size(), 2u);
        // The two flags are checked crosswise: revocation must not set disabled, nor a disabled
        // mark set revoked.
        EXPECT_TRUE(ring.key_list[0].revoked);
        EXPECT_FALSE(ring.key_list[0].disabled);
        EXPECT_FALSE(ring.key_list[1].revoked);
        EXPECT_TRUE(ring.key_list[1].disabled);
        // "Chidi Okafor" is 12 long and "Dora Wexler" 11. The revocation text is longer than both
        // but doesn't count as a name.
        EXPECT_EQ(ring.longest_name, 12);
        // The revoked key's fingerprint is two lines below its key line, the other's one line
        // below. Both must come out equal to the bare digits, without the label or the closing
        // blank.
        EXPECT_EQ(fingerprint_rows(ring),
                  (std::vector<FingerprintRow>{{c.revoked_id, fp263}, {c.key_id, fp263}}));
    }
}

// The fingerprint is the labelled line before the next key line, wherever
// it stands; a revoked key's user ID line may hold "pub" (it is no key
// line); a key without a fingerprint line takes the line after its key line, as before.
TEST(ListingPassTest, FingerprintFromItsLabelledLine) {
    const std::string fp = "0B 5E 93 D7 26 48 FA C1  6D 30 A9 84 F2 17 5C E3";
    // Four situations in one listing: a revoked key with its user ID line in between, a key with a
    // further user ID in between, a key with no labelled line at all, and a last key with nothing
    // after it.
    const auto ring = parse_key_ring(listings(
        {.fingerprints =
             long_head + key_line("*** KEY REVOKED ***", "47B2AC0D") + "\n" + std::string(30, ' ') +
             "Dora <dora@pub.example>\n" + "            Key fingerprint = " + fp + "\n" +
             key_line("Anna <anna@example.org>") + "\n" + std::string(30, ' ') +
             "Anna at work <anna@work.example>\n" + "            Key fingerprint = " + fp + "\n" +
             key_line("Bruno <bruno@example.net>", "0C44D21B") + "\n" + std::string(30, ' ') +
             "Bruno at home <bruno@home.example>\n" +
             key_line("Chidi <chidi@example.com>", "9E01F6A8") + "\n"}));
    // The search for the label ends at the next key line, so Bruno doesn't pick up anything from
    // Chidi's entry. He falls back to the text of the line right after his own, taken from the
    // user ID column.
    EXPECT_EQ(fingerprint_rows(ring), (std::vector<FingerprintRow>{
                                          {"47B2AC0D", fp},
                                          {"5A3C19E7", fp},
                                          {"0C44D21B", "Bruno at home <bruno@home.example>"},
                                          {"9E01F6A8", ""},
                                      }));
}

TEST(ListingPassTest, RevokedKeyWithoutItsUserIdLine) {
    // A revoked key line followed at once by the next key line (or by the
    // end) keeps the revocation text as its user ID; nothing is skipped.
    const auto ring = parse_long({.view = long_head + key_line("*** KEY REVOKED ***") + "\n" +
                                          key_line("Bruno <bruno@example.net>", "0C44D21B") + "\n" +
                                          key_line("*** KEY REVOKED ***", "9E01F6A8") + "\n"});
    // The revocation text isn't blank, so no key ID stands in for it, and having no brackets it
    // yields an empty address. Bruno keeps number 2, which shows that his line wasn't used up as
    // the first key's user ID.
    EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{
                                  {1, "5A3C19E7", "*** KEY REVOKED ***", ""},
                                  {2, "0C44D21B", "Bruno <bruno@example.net>", "bruno@example.net"},
                                  {3, "9E01F6A8", "*** KEY REVOKED ***", ""},
                              }));
    EXPECT_TRUE(ring.key_list[2].revoked);
}

TEST(ListingPassTest, TheTrustTableStartsAtItsOwnHeader) {
    struct Case {
        std::string header;
        bool found;
    };
    // The header is recognised by "KeyID", blanks and then "Trust", wherever in the line that
    // begins. Three blanks (2.3a) and four (2.6.x) both match; "KeyIDTrust" without a blank, or
    // "KeyID" followed by something else, doesn't.
    const Case cases[] = {
        {"  KeyID    Trust     Validity  User ID", true},  // 2.6.x
        {"  KeyID   Trust      Validity  User ID", true},  // 2.3a
        // after an owner trust question on the same line of standard output
        {"(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ?   KeyID    Trust     Validity  User "
         "ID",
         true},
        {"Type Bits/KeyID    Date       User ID", false},  // the check listing's own header
        {"  KeyIDTrust", false},
        {"KeyID", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const auto ring =
            parse_long({.check = "\n" + c.header + "\n" +
                                 "  0C44D21B marginal  complete  Bruno Marek <bruno@example.net>\n"
                                 "c          ultimate             Anna <anna@example.org>\n"
                                 "\n"});
        // The three entries are the key line, the signature line and the empty line at the end,
        // which also takes a place. Without a header the same lines yield nothing.
        EXPECT_EQ(trust_rows(ring).size(), c.found ? 3u : 0u);
        EXPECT_EQ(signature_rows(ring).size(), c.found ? 1u : 0u);
    }
}

// Read a block at a time, the check listing keeps what the whole text
// keeps from its trust table on: whatever the pieces, line ends (CR, LF,
// CR LF, split between two pieces), a Ctrl-Z (which ends the lines but not
// what is kept), a header beyond a line's first 255 characters.
TEST(ListingPassTest, TheTrustTableFoundPieceByPieceAsInTheWholeText) {
    const std::string header = "  KeyID    Trust     Validity  User ID";
    const std::string row = "  0C44D21B marginal  complete  Bruno <b@x>";
    const std::string texts[] = {
        "Type Bits/KeyID    Date       User ID\npub x\n\n" + header + "\n" + row + "\n",
        "a\r\nb\r\n" + header + "\r\n" + row + "\r\n",
        "a\rb\r" + header + "\r" + row,
        header,
        "x\n" + header,
        header + "\n" + row + "\n" + header + "\n",
        "a\n\x1A" + header + "\n" + row,
        "a\n" + header + "\n\x1A" + row + "\n",
        "a\n" + header + "\x1A\n",
        std::string(250, 'x') + header + "\n" + row + "\n",
        std::string(300, 'x') + header + "\n" + row + "\n",
        "no table\n",
        "",
    };
    for (const std::string& text : texts) {
        const std::size_t start = keyring::trust_table_start(text);
        const std::string want = start == std::string::npos ? "" : text.substr(start);
        for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                 std::size_t{64}, text.size() + 1}) {
            SCOPED_TRACE(testing::Message() << size << ": " << text);
            keyring::TrustTableFinder finder;
            for (std::size_t at = 0; at < text.size(); at += size)
                finder.feed(std::string_view(text).substr(at, size));
            finder.finish();
            EXPECT_EQ(finder.found(), start != std::string::npos);
            EXPECT_EQ(finder.table(), want);
        }
    }
}

TEST(ListingPassTest, TenThousandKeys) {
    std::string view = long_head, check = check_head;
    for (int i = 1; i <= 10000; ++i) {
        // Eight hexadecimal digits and the terminating NUL fill the array exactly.
        char id[9];
        std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(i));
        view +=
            key_line("User " + std::to_string(i) + " <u" + std::to_string(i) + "@x>", id) + "\n";
        // Each key gets two table lines, its own and one signature, so positions in the trust list
        // drift away from key numbers as the ring grows.
        check += std::string("  ") + id + " marginal  complete  User " + std::to_string(i) + "\n";
        check += "c          ultimate             Anna <anna@example.org>\n";
    }
    // The closing count starts with digits and makes no key line, so the ring must end at 10000
    // keys.
    view += "10000 matching keys found.\n";
    check += "\n";
    const auto ring = parse_long({.view = view, .check = check});
    ASSERT_EQ(ring.key_list.size(), 10000u);
    EXPECT_EQ(keyring::key_count(ring), 10000);
    const keyring::KeyEntry& last = ring.key_list.back();
    EXPECT_EQ(last.number, 10000);
    // 10000 is 2710 in hexadecimal, padded with zeros to eight digits.
    EXPECT_EQ(last.key_id, "00002710");
    EXPECT_EQ(last.user_id, "User 10000 <u10000@x>");
    // The key is asked for by its number, counted from 1. Its trust entry is the 19999th of the
    // list, while the 10000th is a signature line with blank fields, so taking the entry at the
    // key's own number would give the wrong one.
    const keyring::KeyDetails details = keyring::details_of(ring, 10000);
    // A null pointer means that no trust entry was found, and the next line reads through it.
    ASSERT_NE(details.trust, nullptr);
    EXPECT_EQ(details.trust->user_name, "User 10000");
    ASSERT_EQ(details.signatures.size(), 1u);
    EXPECT_EQ(details.signatures[0]->signer_name, "Anna");
    EXPECT_EQ(ring.signature_list.size(), 10000u);
}

// A check listing of megabytes has its trust and signature passes run
// beside the key pass: its lists are those of its parts, part after part.
TEST(ListingPassTest, ALargeRingsPassesGiveWhatTheirPartsGive) {
    const keyring::Listings small = fixture_set("pgp-2.6.3i");
    const std::string& kc = small.check.text;
    const std::size_t table = keyring::trust_table_start(kc);
    const std::size_t body = kc.find('\n', table) + 1;
    keyring::Listings large = small;
    large.check.text = kc.substr(0, body);
    int parts = 0;
    for (; large.check.text.size() < (3u << 20); ++parts)
        large.check.text += kc.substr(body);
    const keyring::KeyRing one = parse_key_ring(small);
    const keyring::KeyRing many = parse_key_ring(large);
    std::vector<TrustRow> trust;
    std::vector<SignatureRow> signatures;
    for (int i = 0; i < parts; ++i) {
        for (const TrustRow& r : trust_rows(one))
            trust.push_back(r);
        for (const SignatureRow& r : signature_rows(one))
            signatures.push_back(r);
    }
    ASSERT_FALSE(signatures.empty());
    EXPECT_EQ(trust_rows(many), trust);
    EXPECT_EQ(signature_rows(many), signatures);
    EXPECT_EQ(key_rows(many), key_rows(one));
}

TEST(ListingPassTest, TrustPassOneEntryPerLineAfterTheHeader) {
    // The lines above check_head belong to the check listing proper. Its "pub" line names a key
    // that is also in the table, and must add no trust entry.
    const auto ring =
        parse_long({.check = "Type bits/keyID    Date       User ID\n"
                             "pub   768/0C44D21B 1994/11/02 Bruno Marek <bruno@example.net>\n" +
                             check_head +
                             "  0C44D21B marginal  complete  Bruno Marek <bruno@example.net>\n"
                             "c          ultimate             Anna <anna@example.org>\n"
                             "  44D21B   marginal  complete  <only@address>\n"
                             "  9E01F6A8 untrusted           " +
                             std::string(50, 'c') +
                             "\n"
                             "                     complete   Bruno <b.marek@example.com>\n"
                             "* 5A3C19E7 ultimate  complete  Anna Lindqvist <anna@example.org>\n"});
    // Six table lines give six entries, in order. The name ends before the address; where nothing
    // precedes the address, as with "<only@address>", the address itself is kept. The 50 letters
    // are cut to 40. A key ID with a blank validity still gets a full entry here, unlike in the
    // signature pass.
    EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{
                                    {"0C44D21B", "marginal", "complete", "Bruno Marek"},
                                    none,
                                    {"44D21B", "marginal", "complete", "<only@address>"},
                                    {"9E01F6A8", "untrusted", "", std::string(40, 'c')},
                                    none,
                                    // the last line is a key line like any other
                                    {"5A3C19E7", "ultimate", "complete", "Anna Lindqvist"},
                                }));
}

TEST(ListingPassTest, SignaturePassFilesSignaturesUnderTheirKey) {
    const auto ring = parse_long(
        {.check = check_head +
                  "  0C44D21B marginal  complete  Bruno Marek <bruno@example.net>\n"
                  "c          ultimate             Anna Lindqvist <anna@example.org>\n"
                  "                     complete   Bruno <b.marek@example.com>\n"
                  "           undefined            (KeyID: 3F8E2277)\n"
                  "           marginal             <signer@example.org>\n"
                  // a key line with a blank validity is one more signature of the key before
                  "  9E01F6A8 undefined            Chidi Okafor <chidi@example.com>\n"
                  "c          marginal             Bruno Marek <bruno@example.net>\n"
                  "* 5A3C19E7 ultimate  complete  Anna Lindqvist <anna@example.org>\n"
                  "                     complete   Anna Lindqvist <al@work.example>\n"
                  "c          ultimate             Anna Lindqvist <anna@example.org>\n"
                  "  47B2AC0D untrusted undefined Dora Wexler <dora@example.net>\n"});
    // Each signature keeps the user ID it certifies: after a further user
    // ID's line, that user ID (empty for the key's first).
    const std::string bruno = "Bruno <b.marek@example.com>";
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{
                                        {"0C44D21B", "ultimate", "Anna Lindqvist"},
                                        {"0C44D21B", "undefined", "(KeyID: 3F8E2277)", bruno},
                                        {"0C44D21B", "marginal", "<signer@example.org>", bruno},
                                        {"0C44D21B", "undefined", "Chidi Okafor", bruno},
                                        // the signature after it belongs to no key: skipped
                                        {"5A3C19E7", "ultimate", "Anna Lindqvist",
                                         "Anna Lindqvist <al@work.example>"},
                                    }));
}

TEST(ListingPassTest, SignaturePassShortLinesCountAsKeyLines) {
    // The key ID is cut from offset 2. An empty line has nothing there and gives "", while "abc"
    // gives "c". Signatures that follow are filed under whatever ID was cut.
    const auto ring = parse_long(
        {.check = check_head + "\n"  // an empty line met as a key line: key ID ""
                               "c          complete             Carl <carl@example.org>\n"
                               "abc\n"  // shorter than four characters: key ID "c"
                               "c          marginal             Bob <bob@example.org>\n"});
    // The header search stops at the first "KeyID"; the line before it is
    // the empty first line of check_head.
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{
                                        {"", "complete", "Carl"},
                                        {"c", "marginal", "Bob"},
                                    }));
}

TEST(ListingPassTest, CheckListingWithoutHeaderGivesEmptyLists) {
    // The two lower lines are well-formed table rows. They must yield nothing because the header
    // that opens the table isn't there.
    const auto ring =
        parse_long({.check = "Type bits/keyID    Date       User ID\n"
                             "  0C44D21B marginal  complete  Bruno Marek <bruno@example.net>\n"
                             "c          ultimate             Anna <anna@example.org>\n"});
    EXPECT_TRUE(trust_rows(ring).empty());
    EXPECT_TRUE(signature_rows(ring).empty());
}

TEST(ListingPassTest, PlaceholdersWhenGatheringFailed) {
    // The set holds complete listings, so the flag alone must bring out the placeholders; nothing
    // of the texts may show through.
    keyring::Listings failed = fixture_set("pgp-2.6.2");
    failed.gathered_ok = false;
    const auto ring = parse_key_ring(failed);
    // Each list gets exactly one entry instead of being empty. The key list says "Key ring error"
    // under number 1, and the trust list says "none" in the name field.
    EXPECT_EQ(fingerprint_rows(ring), (std::vector<FingerprintRow>{{"", ""}}));
    EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{{1, "", "Key ring error", ""}}));
    EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{{"", "", "", "none"}}));
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{{"", "", ""}}));
    EXPECT_EQ(ring.longest_name, 0);
}

TEST(ListingPassTest, PlaceholderForEachMissingListing) {
    // First parse of the run with OUTPUT.3 missing: no layout was decided, so
    // every cut of the other listings is empty.
    keyring::Listings no_fingerprints = fixture_set("pgp-2.6.2");
    // A listing made from nullopt is one that is missing, as opposed to one that is there with an
    // empty text.
    no_fingerprints.fingerprints = listing(std::nullopt);
    auto ring = parse_key_ring(no_fingerprints);
    EXPECT_EQ(fingerprint_rows(ring), (std::vector<FingerprintRow>{{"", ""}}));
    // A missing listing decides nothing and leaves the flag false, whereas a listing whose third
    // line is blank sets it to true.
    EXPECT_FALSE(ring.long_key_ids);
    const auto keys = key_rows(ring);
    ASSERT_EQ(keys.size(), 4u);
    // Key lines are known by their first letters, not by the layout, so four keys are still
    // counted. With the columns empty there is no key ID to stand in for the user ID, hence the
    // other placeholder text.
    EXPECT_EQ(keys[0],
              (KeyRow{1, "", "(no user ID listed)", "cannot determine e-mail address..."}));
    for (const auto& t : trust_rows(ring))
        EXPECT_EQ(t, none);

    // Later parses keep the layout decided before.
    const auto decided = parse_key_ring(fixture_set("pgp-2.6.2"));
    // The caller carries the layout from one parse to the next by passing it in. With it the view
    // listing is cut properly again, even though the fingerprint listing is still missing.
    ring = parse_key_ring(no_fingerprints, decided.layout);
    EXPECT_TRUE(ring.long_key_ids);
    EXPECT_EQ(key_rows(ring).size(), 4u);
    EXPECT_EQ(key_rows(ring)[1].key_id, "9E01F6A8");

    // Each missing listing affects just the lists read from it: without the view the key list
    // becomes a placeholder, and the four fingerprints stay.
    keyring::Listings no_keys = fixture_set("pgp-2.6.2");
    no_keys.view = listing(std::nullopt);
    ring = parse_key_ring(no_keys);
    EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{{1, "", "Key ring error", ""}}));
    EXPECT_EQ(fingerprint_rows(ring).size(), 4u);

    keyring::Listings no_check = fixture_set("pgp-2.6.2");
    no_check.check = listing(std::nullopt);
    ring = parse_key_ring(no_check);
    // Trust entries and signatures are both read from the check listing, so both turn into
    // placeholders together.
    EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{{"", "", "", "none"}}));
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{{"", "", ""}}));
    EXPECT_EQ(key_rows(ring).size(), 4u);
}

TEST(ListingPassTest, MissingHeaderLinesAreCounted) {
    struct Case {
        int view_lines, fingerprint_lines, missing;
    };
    // Three header lines are expected in each of the two listings, and the shortfalls are added
    // up: one view line and two fingerprint lines give 2 + 1 = 3.
    const Case cases[] = {{3, 3, 0}, {3, 0, 3}, {0, 3, 3}, {0, 0, 6}, {1, 2, 3}, {2, 3, 1}};
    const std::string lines[] = {"", "Key ring: 'pubring.pgp'",
                                 "Type Bits/KeyID    Date       User ID"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.view_lines) + " and " + std::to_string(c.fingerprint_lines));
        std::string view, fingerprints;
        for (int i = 0; i < c.view_lines; ++i)
            view += lines[i] + "\n";
        for (int i = 0; i < c.fingerprint_lines; ++i)
            fingerprints += lines[i] + "\n";
        // The check listing takes no part in the count; it has two lines here in every case, and
        // the first case still expects 0.
        const auto ring = parse_key_ring(
            listings({.view = view, .check = check_head, .fingerprints = fingerprints}));
        EXPECT_EQ(ring.missing_header_lines, c.missing);
        // A listing that is there but too short gives an empty list, not the single placeholder
        // entry of a missing one.
        EXPECT_TRUE(key_rows(ring).empty());
        EXPECT_TRUE(fingerprint_rows(ring).empty());
    }
}

TEST(ListingPassTest, ListingThatCouldNotBeReadLeavesItsListEmpty) {
    keyring::Listings l = fixture_set("pgp-2.6.2");
    // The text of the listing stays in place and just its state changes, so the state must decide.
    // The result is an empty key list with no placeholder, and its header lines aren't counted as
    // missing.
    l.view.state = keyring::Listing::State::unreadable;
    const auto ring = parse_key_ring(l);
    EXPECT_TRUE(key_rows(ring).empty());
    EXPECT_EQ(fingerprint_rows(ring).size(), 4u);
    EXPECT_EQ(ring.missing_header_lines, 0);
}

}  // namespace
