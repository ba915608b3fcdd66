// The edge cases of the four passes, on small listings written for each.

#include <gtest/gtest.h>

#include <filesystem>

#include "keyring/key_lists.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "keyring_test_support.hpp"
#include "platform/console.hpp"

namespace {

using namespace keyring_test;

// The three lines before the keys of a key view listing, long layout.
const std::string long_head = "\nKey ring: 'pubring.pgp'\nType Bits/KeyID    Date       User ID\n";
const std::string short_head = "\nKey ring: 'pubring.pgp'\nType bits/keyID   Date       User ID\n";
const std::string check_head = "\n  KeyID    Trust     Validity  User ID\n";
const TrustRow none{"", "", "", ""};

// A key line of the key view listing, long layout, with this user ID column.
std::string key_line(const std::string& user_id, const std::string& key_id = "5A3C19E7") {
    return "pub  1024/" + key_id + " 1995/03/14 " + user_id;
}

class ListingPassTest : public KeyDataTest {
  protected:
    // Decides the long layout, as a parse of the fingerprint listing does.
    void decide_long() {
        write_listing(3, long_head);
        keyring::parse_fingerprints(true);
    }
};

TEST_F(ListingPassTest, LayoutChoiceFromTheThirdLineOfTheFingerprintListing) {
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
        keyring::listing_layout() = keyring::ListingLayout{};
        write_listing(3, "\n\n" + c.third_line + "\n");
        keyring::parse_fingerprints(true);
        EXPECT_EQ(keyring::long_key_ids(), c.long_ids);
        const auto& want = c.long_ids ? keyring::long_layout : keyring::short_layout;
        EXPECT_EQ(keyring::listing_layout().view_user_id.start, want.view_user_id.start);
        EXPECT_EQ(keyring::listing_layout().check_signer_user_id.start,
                  want.check_signer_user_id.start);
    }
    // The layout decided there cuts the key view listing.
    keyring::free_key_lists();
    write_listing(3, short_head);
    write_listing(1, short_head + "pub  1024/3C19E7 1993/05/14  Anna <a@example.org>\n");
    keyring::parse_fingerprints(true);
    keyring::parse_keys(true);
    EXPECT_EQ(key_rows(),
              (std::vector<KeyRow>{{1, "3C19E7", "Anna <a@example.org>", "a@example.org"}}));
}

TEST_F(ListingPassTest, FingerprintPassTakesTheLineAfterEveryKeyLine) {
    const std::string v4 = "ABCD EF01 2345 6789 ABCD  EF01 2345 6789 ABCD EF01";
    write_listing(3, long_head +
                         // today's fingerprint, as our pgp lists it: all 50 kept
                         key_line("Anna <anna@example.org>") + "\n" +
                         "          Key fingerprint =  " + v4 + "\n" +
                         // a key line right after a key line is taken as its fingerprint
                         key_line("Bruno <bruno@example.net>", "0C44D21B") + "\n" +
                         key_line("Chidi <chidi@example.com>", "9E01F6A8") + "\n" +
                         "                              Dora <dora@secret.example>\n" +
                         "                             whatever it holds\n" +
                         key_line("Eve <eve@example.org>", "11112222") + "\n");
    keyring::parse_fingerprints(true);
    EXPECT_EQ(fingerprint_rows(),
              (std::vector<FingerprintRow>{
                  {"5A3C19E7", v4},
                  {"0C44D21B", " Chidi <chidi@example.com>"},
                  // "sec" in a user ID makes a key line; its key ID stays untrimmed
                  {"        ", "whatever it holds"},
                  // the last key line has no line after it
                  {"11112222", ""},
              }));
}

TEST_F(ListingPassTest, KeyPassUserIdsAndAddresses) {
    struct Case {
        std::string user_id_column;
        KeyRow want;  // number 1
        int longest_name;
    };
    const std::string prefix = key_line("");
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
        keyring::free_key_lists();
        decide_long();
        write_listing(1, long_head + key_line(c.user_id_column) + "\n");
        keyring::parse_keys(true);
        EXPECT_EQ(key_rows(), std::vector<KeyRow>{c.want});
        EXPECT_EQ(keyring::longest_name(), c.longest_name);
    }
}

TEST_F(ListingPassTest, KeyPassCountsKeyLinesAnywhere) {
    decide_long();
    write_listing(1, long_head + key_line("Anna <anna@example.org>") + "\n" +
                         "                              Anna <anna@secure.example>\n" +
                         "Key ring: 'c:\\pgp\\pubring.pgp'\n" +
                         "                              Anna <anna@work.example>\n" +
                         std::string(255, ' ') + "pub sec beyond column 255\n" +
                         key_line("Bruno Marek <bruno@example.net>", "0C44D21B") + "\n" +
                         "2 matching keys found.\n");
    keyring::parse_keys(true);
    EXPECT_EQ(key_rows(),
              (std::vector<KeyRow>{
                  {1, "5A3C19E7", "Anna <anna@example.org>", "anna@example.org"},
                  {2, "        ", "Anna <anna@secure.example>", "anna@secure.example"},
                  // no user ID column: the "key ID" stands in
                  {3, "'c:\\pgp\\", "0x'c:\\pgp\\", "cannot determine e-mail address..."},
                  {4, "0C44D21B", "Bruno Marek <bruno@example.net>", "bruno@example.net"},
              }));
    EXPECT_EQ(keyring::longest_name(), 11);
}

TEST_F(ListingPassTest, TrustPassOneEntryPerLineAfterTheHeader) {
    decide_long();
    write_listing(2,
                  "Type bits/keyID    Date       User ID\n"
                  "pub   768/0C44D21B 1994/11/02 Bruno Marek <bruno@example.net>\n" +
                      check_head +
                      "  0C44D21B marginal  complete  Bruno Marek <bruno@example.net>\n"
                      "c          ultimate             Anna <anna@example.org>\n"
                      "  44D21B   marginal  complete  <only@address>\n"
                      "  9E01F6A8 untrusted           " +
                      std::string(50, 'c') +
                      "\n"
                      "                     complete   Bruno <b.marek@example.com>\n"
                      "* 5A3C19E7 ultimate  complete  Anna Lindqvist <anna@example.org>\n");
    keyring::parse_trust(true);
    EXPECT_EQ(trust_rows(), (std::vector<TrustRow>{
                                {"0C44D21B", "marginal", "complete", "Bruno Marek"},
                                none,
                                {"44D21B", "marginal", "complete", "<only@address>"},
                                {"9E01F6A8", "untrusted", "", std::string(40, 'c')},
                                none,
                                none,  // the last line never gives a key
                            }));
}

TEST_F(ListingPassTest, SignaturePassFilesSignaturesUnderTheirKey) {
    decide_long();
    write_listing(2, check_head +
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
                         "  47B2AC0D untrusted undefined Dora Wexler <dora@example.net>\n");
    keyring::parse_signatures(true);
    EXPECT_EQ(signature_rows(), (std::vector<SignatureRow>{
                                    {"0C44D21B", "ultimate", "Anna Lindqvist"},
                                    {"0C44D21B", "undefined", "(KeyID: 3F8E2277)"},
                                    {"0C44D21B", "marginal", "<signer@example.org>"},
                                    {"0C44D21B", "undefined", "Chidi Okafor"},
                                    // the signature after it belongs to no key: skipped
                                    {"5A3C19E7", "ultimate", "Anna Lindqvist"},
                                }));
}

TEST_F(ListingPassTest, SignaturePassShortLinesCountAsKeyLines) {
    decide_long();
    write_listing(2, check_head +
                         "\n"  // an empty line met as a key line: key ID ""
                         "c          complete             Carl <carl@example.org>\n"
                         "abc\n"  // shorter than four characters: key ID "c"
                         "c          marginal             Bob <bob@example.org>\n");
    // The header search stops at the first "KeyID"; the line before it is
    // the empty first line of check_head.
    keyring::parse_signatures(true);
    EXPECT_EQ(signature_rows(), (std::vector<SignatureRow>{
                                    {"", "complete", "Carl"},
                                    {"c", "marginal", "Bob"},
                                }));
}

TEST_F(ListingPassTest, CheckListingWithoutHeaderGivesEmptyLists) {
    decide_long();
    write_listing(2,
                  "Type bits/keyID    Date       User ID\n"
                  "  0C44D21B marginal  complete  Bruno Marek <bruno@example.net>\n"
                  "c          ultimate             Anna <anna@example.org>\n");
    keyring::parse_trust(true);
    keyring::parse_signatures(true);
    EXPECT_TRUE(trust_rows().empty());
    EXPECT_TRUE(signature_rows().empty());
}

TEST_F(ListingPassTest, PlaceholdersWhenGatheringFailed) {
    write_fixture_set("pgp-2.6.2");
    keyring::parse_key_listings(false);
    EXPECT_EQ(fingerprint_rows(), (std::vector<FingerprintRow>{{"", ""}}));
    EXPECT_EQ(key_rows(), (std::vector<KeyRow>{{1, "", "Key ring error", ""}}));
    EXPECT_EQ(trust_rows(), (std::vector<TrustRow>{{"", "", "", "none"}}));
    EXPECT_EQ(signature_rows(), (std::vector<SignatureRow>{{"", "", ""}}));
    EXPECT_EQ(keyring::longest_name(), 0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(exists("OUTPUT." + std::to_string(n)));
}

TEST_F(ListingPassTest, PlaceholderForEachMissingListing) {
    // First parse of the run with OUTPUT.3 missing: no layout was decided, so
    // every cut of the other listings is empty.
    write_fixture_set("pgp-2.6.2");
    std::filesystem::remove(path("OUTPUT.3"));
    keyring::parse_key_listings(true);
    EXPECT_EQ(fingerprint_rows(), (std::vector<FingerprintRow>{{"", ""}}));
    const auto keys = key_rows();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0],
              (KeyRow{1, "", "(no user ID listed)", "cannot determine e-mail address..."}));
    for (const auto& t : trust_rows())
        EXPECT_EQ(t, none);

    // Later parses keep the layout decided before.
    keyring::free_key_lists();
    write_fixture_set("pgp-2.6.2");
    keyring::parse_key_listings(true);
    keyring::free_key_lists();
    write_fixture_set("pgp-2.6.2");
    std::filesystem::remove(path("OUTPUT.3"));
    keyring::parse_key_listings(true);
    EXPECT_EQ(key_rows().size(), 4u);
    EXPECT_EQ(key_rows()[1].key_id, "9E01F6A8");

    keyring::free_key_lists();
    write_fixture_set("pgp-2.6.2");
    std::filesystem::remove(path("OUTPUT.1"));
    keyring::parse_key_listings(true);
    EXPECT_EQ(key_rows(), (std::vector<KeyRow>{{1, "", "Key ring error", ""}}));
    EXPECT_EQ(fingerprint_rows().size(), 4u);

    keyring::free_key_lists();
    write_fixture_set("pgp-2.6.2");
    std::filesystem::remove(path("OUTPUT.2"));
    keyring::parse_key_listings(true);
    EXPECT_EQ(trust_rows(), (std::vector<TrustRow>{{"", "", "", "none"}}));
    EXPECT_EQ(signature_rows(), (std::vector<SignatureRow>{{"", "", ""}}));
    EXPECT_EQ(key_rows().size(), 4u);
}

TEST_F(ListingPassTest, ErrorScreenOncePerMissingHeaderLine) {
    struct Case {
        int view_lines, fingerprint_lines, screens;
    };
    const Case cases[] = {{3, 3, 0}, {3, 0, 3}, {0, 3, 3}, {0, 0, 6}, {1, 2, 3}, {2, 3, 1}};
    const std::string lines[] = {"", "Key ring: 'pubring.pgp'",
                                 "Type Bits/KeyID    Date       User ID"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.view_lines) + " and " + std::to_string(c.fingerprint_lines));
        TearDown();
        SetUp();
        std::string view, fingerprints;
        for (int i = 0; i < c.view_lines; ++i)
            view += lines[i] + "\n";
        for (int i = 0; i < c.fingerprint_lines; ++i)
            fingerprints += lines[i] + "\n";
        write_listing(1, view);
        write_listing(2, check_head);
        write_listing(3, fingerprints);
        push_keys(8);
        keyring::parse_key_listings(true);
        EXPECT_EQ(8 - static_cast<int>(term().scripted_left()), c.screens);
        EXPECT_TRUE(key_rows().empty());
        EXPECT_TRUE(fingerprint_rows().empty());
        if (c.screens > 0) {
            platform::cells() = term().presented;  // the screen while it waited
            EXPECT_EQ(text_at(26, 3, 28), "PGP Key Data Gathering Error");
        }
    }
}

TEST_F(ListingPassTest, ListingThatDoesNotOpenLeavesItsListEmpty) {
    write_fixture_set("pgp-2.6.2");
    std::filesystem::remove(path("OUTPUT.1"));
    std::filesystem::create_directory(path("OUTPUT.1"));
    keyring::parse_key_listings(true);
    EXPECT_TRUE(key_rows().empty());
    EXPECT_EQ(fingerprint_rows().size(), 4u);
    EXPECT_EQ(term().scripted_left(), 0u);
    EXPECT_TRUE(exists("OUTPUT.1"));  // a directory is not wiped
    EXPECT_FALSE(exists("OUTPUT.2"));
}

}  // namespace
