// Whole listings as PGP 2.6.3i, 2.6.2 and 2.3a print them, parsed into the
// four key lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "keyring/key_ring.hpp"
#include "keyring_test_support.hpp"

namespace {

using namespace keyring_test;

// These four must stay above the tables that use them: objects at namespace scope are initialised
// in the order they are defined, and four_keys copies their values.
const std::string dora = "Dora Wexler <dora@example.net>";
const std::string chidi = "Chidi Okafor <chidi@example.com>";
const std::string bruno = "Bruno Marek <bruno@example.net>";
// At 14 characters "Anna Lindqvist" is the longest of the four names (the others have 11, 12 and
// 11), which is where the 14 expected for longest_name comes from.
const std::string anna = "Anna Lindqvist <anna@example.org>";

// Which keys are revoked and which disabled.
std::vector<std::pair<bool, bool>> states(const keyring::KeyRing& ring) {
    // One pair per key in ring order, revoked first and disabled second, so that a single
    // comparison covers both flags of the whole ring.
    std::vector<std::pair<bool, bool>> out;
    for (const keyring::KeyEntry& k : ring.key_list)
        out.emplace_back(k.revoked, k.disabled);
    return out;
}

// The order is that of the key view listing, and the numbers follow it from 1. The 2.6.3i and
// 2.6.2 sets hold the same four keys, so both tests share these tables.
const std::vector<KeyRow> four_keys = {
    {1, "47B2AC0D", dora, "dora@example.net"},
    {2, "9E01F6A8", chidi, "chidi@example.com"},
    {3, "0C44D21B", bruno, "bruno@example.net"},
    {4, "5A3C19E7", anna, "anna@example.org"},
};
// Fingerprints as the details panel shows them, whatever column PGP put
// them in and whether it ended them with a blank.
const std::vector<FingerprintRow> four_fingerprints = {
    {"47B2AC0D", "0B 5E 93 D7 26 48 FA C1  6D 30 A9 84 F2 17 5C E3"},
    {"9E01F6A8", "71 AF 38 C2 0D 96 E4 5B  2A 63 F8 1C 80 DE 47 B9"},
    {"0C44D21B", "E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C"},
    {"5A3C19E7", "3C 71 0E 9A 52 D4 88 1F  B6 27 E0 5D 43 9C AA 10"},
};
// Dora revoked, Chidi disabled.
const std::vector<std::pair<bool, bool>> four_states = {
    {true, false}, {false, true}, {false, false}, {false, false}};

TEST(ListingSetTest, Pgp263iLongLayout) {
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.6.3i", crlf));

        EXPECT_TRUE(ring.long_key_ids);
        EXPECT_EQ(ring.longest_name, 14);
        EXPECT_EQ(fingerprint_rows(ring), four_fingerprints);
        EXPECT_EQ(key_rows(ring), four_keys);
        EXPECT_EQ(states(ring), four_states);
        EXPECT_EQ(keyring::key_count(ring), 4);
        // Only the trust table is read, not the check listing above it
        // (whose header "Type Bits/KeyID" holds "KeyID" too).
        const TrustRow none{"", "", "", ""};
        EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{
                                        {"47B2AC0D", "untrusted", "undefined", "Dora Wexler"},
                                        none,
                                        {"9E01F6A8", "untrusted", "marginal", "Chidi Okafor"},
                                        none,
                                        none,
                                        none,
                                        {"0C44D21B", "marginal", "complete", "Bruno Marek"},
                                        none,
                                        none,
                                        {"5A3C19E7", "ultimate", "complete", "Anna Lindqvist"},
                                        none,
                                        none,
                                        none,  // the last line, a signature
                                    }));
        // Anna's second user ID adds no entry; her signature under it is
        // filed with it.
        EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{
                                            {"47B2AC0D", "undefined", "Dora Wexler"},
                                            {"9E01F6A8", "undefined", "(KeyID: 3F8E2277)"},
                                            {"9E01F6A8", "marginal", "Bruno Marek"},
                                            {"9E01F6A8", "undefined", "Chidi Okafor"},
                                            {"0C44D21B", "ultimate", "Anna Lindqvist"},
                                            {"0C44D21B", "marginal", "Bruno Marek"},
                                            {"5A3C19E7", "ultimate", "Anna Lindqvist"},
                                            {"5A3C19E7", "ultimate", "Anna Lindqvist",
                                             "Anna Lindqvist <al@work.example>"},
                                        }));
        EXPECT_EQ(ring.missing_header_lines, 0);
    }
}

// The same ring as in the 2.6.3i test, so keys, fingerprints and flags must match it. The table
// differs because this version doesn't sign its own keys: self-signatures are absent and far fewer
// blank rows follow the key lines.
TEST(ListingSetTest, Pgp262LongLayout) {
    const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.6.2"));
    EXPECT_TRUE(ring.long_key_ids);
    EXPECT_EQ(ring.longest_name, 14);
    EXPECT_EQ(fingerprint_rows(ring), four_fingerprints);
    EXPECT_EQ(key_rows(ring), four_keys);
    EXPECT_EQ(states(ring), four_states);
    const TrustRow none{"", "", "", ""};
    // Four key lines, two signatures on Chidi's key and one further user ID of Anna's make 7
    // entries. Key lines may follow each other directly, as Dora's and Chidi's do.
    EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{
                                    {"47B2AC0D", "untrusted", "undefined", "Dora Wexler"},
                                    {"9E01F6A8", "untrusted", "marginal", "Chidi Okafor"},
                                    none,
                                    none,
                                    {"0C44D21B", "marginal", "undefined", "Bruno Marek"},
                                    {"5A3C19E7", "ultimate", "complete", "Anna Lindqvist"},
                                    none,
                                }));
    // The last blank row of the trust table has no counterpart here, since it is a user ID and not
    // a signature. A signer who isn't on the ring appears by key ID in place of a name.
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{
                                        {"9E01F6A8", "undefined", "(KeyID: 3F8E2277)"},
                                        {"9E01F6A8", "marginal", "Bruno Marek"},
                                    }));
}

// Key IDs have six digits here, the last six of the eight shown in the long layout: 9E01F6A8
// becomes 01F6A8. This ring has three keys, and none is revoked.
TEST(ListingSetTest, Pgp23aShortLayout) {
    const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.3a"));
    EXPECT_FALSE(ring.long_key_ids);
    EXPECT_EQ(ring.longest_name, 14);
    EXPECT_EQ(fingerprint_rows(ring),
              (std::vector<FingerprintRow>{
                  {"01F6A8", "71 AF 38 C2 0D 96 E4 5B  2A 63 F8 1C 80 DE 47 B9"},
                  {"44D21B", "E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C"},
                  {"3C19E7", "3C 71 0E 9A 52 D4 88 1F  B6 27 E0 5D 43 9C AA 10"},
              }));
    EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{
                                  {1, "01F6A8", chidi, "chidi@example.com"},
                                  {2, "44D21B", bruno, "bruno@example.net"},
                                  {3, "3C19E7", anna, "anna@example.org"},
                              }));
    // Chidi's key is first in this ring, so the disabled flag belongs to the first pair.
    EXPECT_EQ(states(ring),
              (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}, {false, false}}));
    const TrustRow none{"", "", "", ""};
    // Three key lines, two signatures and one further user ID give 6 entries. The short IDs come
    // out without the blanks that pad their column.
    EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{
                                    {"01F6A8", "untrusted", "marginal", "Chidi Okafor"},
                                    none,
                                    {"44D21B", "marginal", "complete", "Bruno Marek"},
                                    none,
                                    {"3C19E7", "ultimate", "complete", "Anna Lindqvist"},
                                    none,
                                }));
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{
                                        {"01F6A8", "marginal", "Bruno Marek"},
                                        {"44D21B", "ultimate", "Anna Lindqvist"},
                                    }));
}

// Each key's creation date from its key line, and the user's own keys:
// those the trust table marks with "*" (on the secret ring too).
TEST(ListingSetTest, CreationDatesAndOwnKeys) {
    const struct {
        const char* set;
        std::vector<std::int32_t> dates;
        std::vector<std::string> own;  // key IDs
    } cases[] = {
        {"pgp-2.6.3i", {19940621, 19950730, 19941102, 19950314}, {"5A3C19E7"}},
        {"pgp-2.3a", {19930630, 19930402, 19930514}, {"3C19E7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const auto ring = keyring::parse_key_ring(fixture_set(c.set));
        std::vector<std::int32_t> dates;
        for (const keyring::KeyEntry& k : ring.key_list)
            dates.push_back(k.created);
        EXPECT_EQ(dates, c.dates);
        std::vector<std::string> own;
        for (const keyring::TrustEntry& t : ring.trust_list)
            if (t.own) own.push_back(t.key_id.str());
        EXPECT_EQ(own, c.own);
    }
    // A key line without a date (PGP leaves ten blanks for a timestamp of 0).
    keyring::Listings l = fixture_set("pgp-2.6.3i");
    const auto at = l.view.text.find("1995/03/14");
    l.view.text.replace(at, 10, "          ");
    EXPECT_EQ(keyring::parse_key_ring(std::move(l)).key_list.back().created, 0);
}

// A ring whose last key has no signature and no further user ID: the
// owner's new key under PGP 2.6.2 or 2.3a (which do not sign their own
// keys), or a key added unsigned. The trust table then ends with that key's
// own line, and the key keeps its trust and validity.
TEST(ListingSetTest, TheLastKeyLineOfTheTrustTable) {
    // Each set ends its trust table with the key line of the last key, one set for each of the
    // three versions. The wanted row is given in full because trust and validity differ between
    // them.
    const struct {
        const char* set;
        const char* key_id;
        TrustRow want;
    } cases[] = {
        {"pgp-2.6.3i-unsigned-last", "7D1E0B42",
         {"7D1E0B42", "undefined", "undefined", "Eve Ruiz"}},
        {"pgp-2.6.2-own-key", "5A3C19E7", {"5A3C19E7", "ultimate", "complete", "Anna Lindqvist"}},
        {"pgp-2.3a-own-key", "3C19E7", {"3C19E7", "ultimate", "complete", "Anna Lindqvist"}},
    };
    for (const auto& c : cases) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.set) + (crlf ? " CR LF" : " LF"));
            const auto ring = keyring::parse_key_ring(fixture_set(c.set, crlf));
            // Taking the last element of an empty vector is undefined, so the test has to stop
            // here if no key was parsed.
            ASSERT_FALSE(ring.key_list.empty());
            EXPECT_EQ(ring.key_list.back().key_id, c.key_id);
            // The last entry must be the key's own row. Had the final line been dropped, or a
            // blank entry been added behind it, a different row would stand here.
            EXPECT_EQ(trust_rows(ring).back(), c.want);
            // Keys are numbered from 1, so the size of the list is the number of its last key.
            const keyring::KeyDetails details =
                keyring::details_of(ring, static_cast<int>(ring.key_list.size()));
            ASSERT_NE(details.trust, nullptr);
            EXPECT_EQ(details.trust->trust, c.want.trust.c_str());
            EXPECT_EQ(details.trust->validity, c.want.validity.c_str());
            // A key without signatures gives an empty list here, and its trust entry is found all
            // the same.
            EXPECT_TRUE(details.signatures.empty());
        }
    }
}

// Further user IDs that hold "pub" or "sec" ("<ed@pub.example>",
// "<anna@secret.example>") are no keys, and the key after them keeps its
// fingerprint; an 8-bit Latin-1 name, quotes, a key without signatures and
// one with seven (three by keys not on the ring).
TEST(ListingSetTest, Pgp263iOddUserIds) {
    // The literal is split after \xC9 because a hexadecimal escape takes in all the hex digits
    // that follow, and the "d" of "douard" is one.
    const std::string edouard = "\xC9" "douard M\xFC" "ller <ed@example.de>";
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.6.3i-odd-user-ids", crlf));
        EXPECT_EQ(key_rows(ring),
                  (std::vector<KeyRow>{
                      {1, "11A1B1C1", edouard, "ed@example.de"},
                      {2, "22A2B2C2", "\"Q\" Quinn <q@example.com>", "q@example.com"},
                      {3, "77A7B7C7", "Manny Sigs <manny@example.com>", "manny@example.com"},
                      {4, "5A3C19E7", anna, "anna@example.org"},
                  }));
        // Latin-1 uses one byte for each letter, so Edouard's name counts 7 + 1 + 6 = 14, the same
        // as "Anna Lindqvist". The length is in bytes.
        EXPECT_EQ(ring.longest_name, 14);
        // Four keys and four rows, in the same order as the keys: a further user ID taken for a
        // key line would add a row or shift a fingerprint to the wrong key.
        EXPECT_EQ(fingerprint_rows(ring),
                  (std::vector<FingerprintRow>{
                      {"11A1B1C1", "11 2E 4B 68 85 A2 BF DC  F9 16 33 50 6D 8A A7 C4"},
                      {"22A2B2C2", "22 3F 5C 79 96 B3 D0 ED  0A 27 44 61 7E 9B B8 D5"},
                      {"77A7B7C7", "77 94 B1 CE EB 08 25 42  5F 7C 99 B6 D3 F0 0D 2A"},
                      {"5A3C19E7", "99 B6 D3 F0 0D 2A 47 64  81 9E BB D8 F5 12 2F 4C"},
                  }));
        // The other keys carry signatures too, so the rows are narrowed to this key; their order
        // is kept.
        std::vector<SignatureRow> on_manny;
        for (const SignatureRow& row : signature_rows(ring))
            if (row.key_id == "77A7B7C7") on_manny.push_back(row);
        // Rows are listed as they stand in the table, neither sorted nor merged. The key's
        // signature on itself is among them, and the three signers missing from the ring are given
        // as "(KeyID: ...)".
        EXPECT_EQ(on_manny, (std::vector<SignatureRow>{
                                {"77A7B7C7", "ultimate", "Anna Lindqvist"},
                                {"77A7B7C7", "undefined", "(KeyID: 3F8E2277)"},
                                {"77A7B7C7", "complete", "\xC9" "douard M\xFC" "ller"},
                                {"77A7B7C7", "undefined", "(KeyID: 12345678)"},
                                {"77A7B7C7", "undefined", "Manny Sigs"},
                                {"77A7B7C7", "undefined", "\"Q\" Quinn"},
                                {"77A7B7C7", "undefined", "(KeyID: ABCDEF01)"},
                            }));
        // Number 2 is the key without signatures. Its trust entry exists and reads "undefined",
        // which is a value from the table and not the same as finding no entry.
        const keyring::KeyDetails quinn = keyring::details_of(ring, 2);
        ASSERT_NE(quinn.trust, nullptr);
        EXPECT_EQ(quinn.trust->trust, "undefined");
        EXPECT_TRUE(quinn.signatures.empty());
    }
}

// With Verbose = 0 in PGP's config, the key view listings have no
// "Key ring:" line: an empty line, then the column header. They parse as
// the listings with it, in every version's layout.
TEST(ListingSetTest, ListingsWithoutTheKeyRingLine) {
    // Erases from "Key ring: " up to and including the line break, so that the column header moves
    // up to second place. The text must contain that line: without it the position is npos and
    // erase throws std::out_of_range.
    const auto without_key_ring_line = [](std::string text) {
        const auto from = text.find("Key ring: ");
        text.erase(from, text.find('\n', from) + 1 - from);
        return text;
    };
    // The complete listing serves as the reference, so no expected rows are written out and the
    // test holds for each set whatever keys it contains.
    for (const char* set : {"pgp-2.6.3i", "pgp-2.6.2", "pgp-2.3a", "pgp-2.6.3i-odd-user-ids"}) {
        SCOPED_TRACE(set);
        const auto ring = keyring::parse_key_ring(fixture_set(set));
        keyring::Listings quiet = fixture_set(set);
        // Both listings lose the line, since both start with the same kind of header. The check
        // listing is left as it was.
        quiet.view.text = without_key_ring_line(quiet.view.text);
        quiet.fingerprints.text = without_key_ring_line(quiet.fingerprints.text);
        const auto quiet_ring = keyring::parse_key_ring(quiet);
        // The column header is now the second line and the first key line the third. The layout
        // must still be read from the header, or the short layout of 2.3a would be missed and its
        // columns cut in the wrong place.
        EXPECT_EQ(quiet_ring.layout, ring.layout);
        EXPECT_EQ(key_rows(quiet_ring), key_rows(ring));
        EXPECT_EQ(fingerprint_rows(quiet_ring), fingerprint_rows(ring));
        EXPECT_EQ(quiet_ring.longest_name, ring.longest_name);
        // The absent "Key ring:" line isn't counted as missing, although the header is one line
        // shorter than the usual three.
        EXPECT_EQ(quiet_ring.missing_header_lines, 0);
    }
}

// A Ctrl-Z ends a listing; what follows it is not read.
TEST(ListingSetTest, CtrlZEndsAListing) {
    keyring::Listings l = fixture_set("pgp-2.3a", true);
    // The Ctrl-Z comes after the last line break of the listing, and a key line follows it that
    // would otherwise be well formed for the short layout.
    l.view.text = with_crlf(fixture("pgp-2.3a/kv.txt")) + "\x1A" +
                  "pub  1024/DEAD01 1993/05/14  Eve <eve@example.org>\r\n";
    // Three is the number of keys the 2.3a set has by itself, so Eve's key must not be among them.
    EXPECT_EQ(keyring::parse_key_ring(l).key_list.size(), 3u);
}

}  // namespace
