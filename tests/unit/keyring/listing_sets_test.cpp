// Whole listings as PGP 2.6.3i, 2.6.2 and 2.3a print them, parsed into the
// four key lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "keyring/key_ring.hpp"
#include "keyring_test_support.hpp"

namespace {

using namespace keyring_test;

const std::string dora = "Dora Wexler <dora@example.net>";
const std::string chidi = "Chidi Okafor <chidi@example.com>";
const std::string bruno = "Bruno Marek <bruno@example.net>";
const std::string anna = "Anna Lindqvist <anna@example.org>";

template <class Row>
std::vector<Row> last_rows(const std::vector<Row>& rows, std::size_t n) {
    if (rows.size() < n) return rows;
    return std::vector<Row>(rows.end() - static_cast<std::ptrdiff_t>(n), rows.end());
}

TEST(ListingSetTest, Pgp263iLongLayout) {
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.6.3i", crlf));

        EXPECT_TRUE(ring.long_key_ids);
        EXPECT_EQ(ring.longest_name, 14);
        // A revoked key's fingerprint stands one line further down: the line
        // after its key line is its user ID.
        EXPECT_EQ(fingerprint_rows(ring),
                  (std::vector<FingerprintRow>{
                      {"47B2AC0D", " " + dora},
                      {"9E01F6A8", " 71 AF 38 C2 0D 96 E4 5B  2A 63 F8 1C 80 DE 47 B9"},
                      {"0C44D21B", " E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C"},
                      {"5A3C19E7", " 3C 71 0E 9A 52 D4 88 1F  B6 27 E0 5D 43 9C AA 10"},
                  }));
        EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{
                                      {1, "47B2AC0D", "*** KEY REVOKED ***", ""},
                                      {2, "9E01F6A8", chidi, "chidi@example.com"},
                                      {3, "0C44D21B", bruno, "bruno@example.net"},
                                      {4, "5A3C19E7", anna, "anna@example.org"},
                                  }));
        // 2.6.3's check listing header ("Bits/KeyID") is the first line with
        // "KeyID", so every line after it gives a trust entry; the trust
        // table comes last.
        const auto trust = trust_rows(ring);
        EXPECT_EQ(trust.size(), 29u);
        const TrustRow none{"", "", "", ""};
        EXPECT_EQ(last_rows(trust, 13), (std::vector<TrustRow>{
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
                                            none,  // the last line counts as no key line
                                        }));
        // The check listing's lines give entries under IDs like "b  1024/"
        // that match no key; the trust table's signatures come last. Anna's
        // second user ID adds none.
        EXPECT_EQ(last_rows(signature_rows(ring), 8),
                  (std::vector<SignatureRow>{
                      {"47B2AC0D", "undefined", "Dora Wexler"},
                      {"9E01F6A8", "undefined", "(KeyID: 3F8E2277)"},
                      {"9E01F6A8", "marginal", "Bruno Marek"},
                      {"9E01F6A8", "undefined", "Chidi Okafor"},
                      {"0C44D21B", "ultimate", "Anna Lindqvist"},
                      {"0C44D21B", "marginal", "Bruno Marek"},
                      {"5A3C19E7", "ultimate", "Anna Lindqvist"},
                      {"5A3C19E7", "ultimate", "Anna Lindqvist"},
                  }));
        const auto keys = key_rows(ring);
        for (const auto& s : signature_rows(ring)) {
            const bool real = s.key_id.size() == 8 &&
                              s.key_id.find_first_not_of("0123456789ABCDEF") == std::string::npos;
            if (real) continue;
            EXPECT_TRUE(std::none_of(keys.begin(), keys.end(),
                                     [&](const KeyRow& k) { return k.key_id == s.key_id; }));
        }
        EXPECT_EQ(ring.missing_header_lines, 0);
    }
}

TEST(ListingSetTest, Pgp262LongLayout) {
    const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.6.2"));
    EXPECT_TRUE(ring.long_key_ids);
    EXPECT_EQ(ring.longest_name, 14);
    // The 2.6.2 fingerprint has its bytes from column 30 and a trailing blank.
    EXPECT_EQ(fingerprint_rows(ring),
              (std::vector<FingerprintRow>{
                  {"47B2AC0D", " " + dora},
                  {"9E01F6A8", "71 AF 38 C2 0D 96 E4 5B  2A 63 F8 1C 80 DE 47 B9 "},
                  {"0C44D21B", "E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C "},
                  {"5A3C19E7", "3C 71 0E 9A 52 D4 88 1F  B6 27 E0 5D 43 9C AA 10 "},
              }));
    EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{
                                  {1, "47B2AC0D", "*** KEY REVOKED ***", ""},
                                  {2, "9E01F6A8", chidi, "chidi@example.com"},
                                  {3, "0C44D21B", bruno, "bruno@example.net"},
                                  {4, "5A3C19E7", anna, "anna@example.org"},
                              }));
    // "bits/keyID" is not "KeyID": only the trust table is read.
    const TrustRow none{"", "", "", ""};
    EXPECT_EQ(trust_rows(ring), (std::vector<TrustRow>{
                                    {"47B2AC0D", "untrusted", "undefined", "Dora Wexler"},
                                    {"9E01F6A8", "untrusted", "marginal", "Chidi Okafor"},
                                    none,
                                    none,
                                    {"0C44D21B", "marginal", "undefined", "Bruno Marek"},
                                    {"5A3C19E7", "ultimate", "complete", "Anna Lindqvist"},
                                    none,
                                }));
    EXPECT_EQ(signature_rows(ring), (std::vector<SignatureRow>{
                                        {"9E01F6A8", "undefined", "(KeyID: 3F8E2277)"},
                                        {"9E01F6A8", "marginal", "Bruno Marek"},
                                    }));
}

TEST(ListingSetTest, Pgp23aShortLayout) {
    const auto ring = keyring::parse_key_ring(fixture_set("pgp-2.3a"));
    EXPECT_FALSE(ring.long_key_ids);
    EXPECT_EQ(ring.longest_name, 14);
    EXPECT_EQ(fingerprint_rows(ring),
              (std::vector<FingerprintRow>{
                  {"01F6A8", "71 AF 38 C2 0D 96 E4 5B  2A 63 F8 1C 80 DE 47 B9 "},
                  {"44D21B", "E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C "},
                  {"3C19E7", "3C 71 0E 9A 52 D4 88 1F  B6 27 E0 5D 43 9C AA 10 "},
              }));
    EXPECT_EQ(key_rows(ring), (std::vector<KeyRow>{
                                  {1, "01F6A8", chidi, "chidi@example.com"},
                                  {2, "44D21B", bruno, "bruno@example.net"},
                                  {3, "3C19E7", anna, "anna@example.org"},
                              }));
    const TrustRow none{"", "", "", ""};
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

// A Ctrl-Z ends a listing; what follows it is not read.
TEST(ListingSetTest, CtrlZEndsAListing) {
    keyring::Listings l = fixture_set("pgp-2.3a", true);
    l.view.text = with_crlf(fixture("pgp-2.3a/kv.txt")) + "\x1A" +
                  "pub  1024/DEAD01 1993/05/14  Eve <eve@example.org>\r\n";
    EXPECT_EQ(keyring::parse_key_ring(l).key_list.size(), 3u);
}

}  // namespace
