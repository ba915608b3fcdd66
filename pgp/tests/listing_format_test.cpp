/*
 * Checks the formatters of key listings by comparing whole strings, and the parser of gpg's colon
 * listing by feeding it literal records. Neither part runs a program or reads a ring. The
 * formatters are fed fixed times and IDs, so a change of a single blank in a column makes a case
 * fail. The word tables stand between the two halves: they turn the one-letter codes found in
 * colon records into the words that the trust lines print.
 */
#include "ring/listing_format.hpp"

#include <gtest/gtest.h>

#include "bridge/colons.hpp"

namespace pgp26 {
namespace {

// 1994/11/02 12:00 UTC and 1995/03/20 12:00 UTC
constexpr std::int64_t nov_1994 = 783777600;
// 138 days after the first date: 138 * 86400 = 11923200 seconds more. Noon keeps the printed day
// the same in time zones less than 12 hours from UTC.
constexpr std::int64_t mar_1995 = 795700800;

TEST(ListingFormat, LinesAsPgp263PrintsThem) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Bits are right-aligned in four places after the mark and a blank, so 768 gets one more blank
    // than 4096. An unchecked signer ignores the date and name passed in and prints blanks and the
    // unknown text. Trust words are padded to nine places, and time 0 gives ten blanks so that
    // columns hold.
    const Case cases[] = {
        {listing_header(), "Type Bits/KeyID    Date       User ID"},
        {key_line("pub", ' ', 768, "0C44D21B", nov_1994, "Bruno Marek <bruno@example.net>"),
         "pub   768/0C44D21B 1994/11/02 Bruno Marek <bruno@example.net>"},
        {key_line("pub", '-', 4096, "9E01F6A8", nov_1994, "Chidi"),
         "pub- 4096/9E01F6A8 1994/11/02 Chidi"},
        {user_id_line("Anna Lindqvist <al@work.example>"),
         "                              Anna Lindqvist <al@work.example>"},
        {signature_line("5A3C19E7", "Anna Lindqvist <anna@example.org>"),
         "sig       5A3C19E7             Anna Lindqvist <anna@example.org>"},
        {signature_line("3F8E2277", unknown_signator),
         "sig       3F8E2277             (Unknown signator, can't be checked)"},
        {checked_signature_line('!', "5A3C19E7", true, mar_1995, "Anna <a@x>"),
         "sig!      5A3C19E7 1995/03/20  Anna <a@x>"},
        {checked_signature_line('?', "3F8E2277", false, mar_1995, ""),
         "sig?      3F8E2277             (Unknown signator, can't be checked)"},
        {check_failure_line("\a**** BAD SIGNATURE! ****"),
         "                               \a**** BAD SIGNATURE! ****"},
        {trust_header(), "  KeyID    Trust     Validity  User ID"},
        {trust_key_line('#', "47B2AC0D", "untrusted", "undefined", "Dora"),
         "# 47B2AC0D untrusted undefined Dora"},
        {trust_key_line('*', "5A3C19E7", "ultimate", "complete", "Anna"),
         "* 5A3C19E7 ultimate  complete  Anna"},
        {trust_user_id_line("complete", "Anna <al@work>"),
         "                     complete   Anna <al@work>"},
        {trust_signature_line(true, "ultimate", "Anna"), "c          ultimate             Anna"},
        {trust_signature_line(false, "undefined", "(KeyID: 3F8E2277)"),
         "           undefined            (KeyID: 3F8E2277)"},
        {format_date(0), "          "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ListingFormat, FingerprintStartsInColumn30) {
    std::string line = fingerprint_line("0123456789ABCDEF0123456789ABCDEF01234567");
    EXPECT_EQ(line,
              "          Key fingerprint =  0123 4567 89AB CDEF 0123  4567 89AB CDEF 0123 4567");
    EXPECT_EQ(line.find("Key"), 10u);   // column 11
    EXPECT_EQ(line.find("0123"), 29u);  // column 30
    // Ten groups of four make 40 characters; nine gaps, the middle one two blanks wide, add 10,
    // which gives 50.
    EXPECT_EQ(line.size() - 29, 50u);
}

TEST(ListingFormat, TrustWords) {
    const std::pair<char, const char*> trust[] = {{'-', "undefined"}, {'q', "unknown"},
                                                  {'n', "untrusted"}, {'m', "marginal"},
                                                  {'f', "complete"},  {'u', "ultimate"}};
    for (auto [letter, word] : trust)
        EXPECT_EQ(owner_trust_word(letter), word) << letter;
    // The same letter can give another word than for owner trust: q is undefined here but unknown
    // there, and u is complete rather than ultimate.
    const std::pair<char, const char*> validity[] = {
        {'-', "undefined"}, {'q', "undefined"}, {'n', "untrusted"}, {'m', "marginal"},
        {'f', "complete"},  {'u', "complete"},  {'r', "undefined"}, {'e', "undefined"}};
    for (auto [letter, word] : validity)
        EXPECT_EQ(validity_word(letter), word) << letter;
}

TEST(ColonListing, ReadsKeysUserIdsAndSignatures) {
    // The first key takes its owner trust m from field 9 and its disabled state from the D in
    // field 12. The user ID holds an escaped colon, which may be decoded only after the fields are
    // split. The second fpr follows a sub record and must not replace the key's own fingerprint.
    // The second key has r in field 2 as well as a rev record, and + in field 15 for the secret
    // key.
    const char* text =
        "tru::1:1797799371:0:2:1:4\n"
        "pub:-:255:22:D49F4BEA4D69B973:1644494400:::m:::scESCD:::::ed25519:::0:\n"
        "fpr:::::::::6C890432B65B7040774B9B92D49F4BEA4D69B973:\n"
        "uid:-::::1644494400::44::Ann \\x3a \"Q\" <a@x>::::::::::0:\n"
        "sig:!::22:D49F4BEA4D69B973:1644494400:::::13x::6C89:::8:\n"
        "sig:?::22:BA96B8E26E8910BC:1797792997:::::10x::3D20:::8:\n"
        "sub:-:255:18:667A22259409B5EA:1644494400::::::e:::::cv25519::\n"
        "fpr:::::::::8003AD8E90E8EC7D0109658E667A22259409B5EA:\n"
        "sig:!::22:D49F4BEA4D69B973:1644494400:::::18x::6C89:::8:\n"
        "pub:r:2048:1:95A6CADA5001E03F:1431777600:::-:::sc:::+::::0:\n"
        "rev:::22:95A6CADA5001E03F:1797793131:::::20x,00::A6:::8:\n"
        "uid:r::::1431777600::7D::User 0089::::::::::0:\n";
    std::vector<Key> keys = parse_colon_listing(text);
    // The tru and sub records make no keys of their own. The size is asserted before the indexing
    // below.
    ASSERT_EQ(keys.size(), 2u);
    // The short form is the last 8 of the 16 digits.
    EXPECT_EQ(short_key_id(keys[0].key_id), "4D69B973");
    EXPECT_TRUE(keys[0].disabled);
    EXPECT_EQ(keys[0].owner_trust, 'm');
    EXPECT_EQ(keys[0].fingerprint, "6C890432B65B7040774B9B92D49F4BEA4D69B973");
    ASSERT_EQ(keys[0].user_ids.size(), 1u);
    EXPECT_EQ(keys[0].user_ids[0].text, "Ann : \"Q\" <a@x>");
    ASSERT_EQ(keys[0].user_ids[0].signatures.size(), 2u);  // the subkey binding is left out
    EXPECT_EQ(keys[0].user_ids[0].signatures[1].check, '?');
    EXPECT_TRUE(keys[1].revoked);
    EXPECT_TRUE(keys[1].has_secret);
    EXPECT_EQ(keys[1].bits, 2048);
}

}  // namespace
}  // namespace pgp26
