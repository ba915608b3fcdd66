// Radix-64 and the check of a pasted public key block: genuine PGP 2.6.3i
// and gpg blocks pass, with the text round them left out; secret keys,
// other blocks and armor that does not check out are told apart.

#include "codec/armor.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "codec/radix64.hpp"

namespace {

using codec::ArmorVerdict;

// A v4 Ed25519 public key as gpg 2.2 armors it.
const std::string gpg_block =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\n"
    "\n"
    "mDMEazwD8hYJKwYBBAHaRw8BAQdAm6Rl6dd7CKckAzJQwFWl7YuMGpim8CF3k0xm\n"
    "tHYFZHK0HlRlc3QgUGFzdGUgPHBhc3RlQGV4YW1wbGUub3JnPoiQBBMWCAA4FiEE\n"
    "6wn8D01Y6EozH+GSIT5BRk5B0BoFAms8A/ICGwMFCwkIBwIGFQoJCAsCBBYCAwEC\n"
    "HgECF4AACgkQIT5BRk5B0BqqhQEA3EwHM2OgMrSF4EerPlkfNtXnGJtRUTTJQVOW\n"
    "hDHAaCcBAImif11XkEQE4DToz3oafKtXuEUp45myTcpV5BMWF08D\n"
    "=XSB4\n"
    "-----END PGP PUBLIC KEY BLOCK-----\n";

// Binary mode keeps the file's own line ends. A file that cannot be opened gives an empty string,
// not an error, so the caller has to check for that.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the first match changes, and a text without `from` comes back as it was. A fragment below
// that no longer occurs in gpg_block would leave its case testing the unchanged block.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Data armored as a public key block, with its right checksum.
std::string armored(const std::string& data) {
    // The 24-bit sum goes out as three octets, high one first, which makes four radix-64
    // characters with no padding. For a sum of 0x21CF02 the octets are 21 CF 02 and the checksum
    // line reads "=Ic8C".
    const std::uint32_t crc = codec::crc24(data);
    const std::string sum{static_cast<char>(crc >> 16), static_cast<char>((crc >> 8) & 0xFF),
                          static_cast<char>(crc & 0xFF)};
    // The empty line after the BEGIN line ends the headers, of which there are none here. The data
    // goes on a single line however long it is, which suits the packets of a few octets used
    // below.
    return "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\n" + codec::radix64_encode(data) +
           "\n=" + codec::radix64_encode(sum) + "\n-----END PGP PUBLIC KEY BLOCK-----\n";
}

TEST(Radix64Test, EncodesAndDecodesAsRfc4648) {
    // The last pair reaches both characters beyond letters and digits: FF 00 FE splits into the
    // values 63, 48, 3 and 62, so "/wD+". Its length is given because the zero octet would
    // otherwise end the string.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\x00\xfe", 3), "/wD+"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(codec::radix64_encode(bytes), text);
        EXPECT_EQ(codec::radix64_decode(text), bytes) << text;
    }
    // In turn: a group of three characters, a lone character that holds only 6 bits, data after a
    // pad, a character outside the alphabet, a group after a padded one, and a blank. The decoder
    // skips nothing.
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "Zg==Zm9v", "Zm 9"})
        EXPECT_FALSE(codec::radix64_decode(bad)) << bad;
}

TEST(ArmorTest, Crc24OfOpenPgp) {
    // With no data the result is the CRC's start value; the digits 1 to 9 are the customary check
    // input for a CRC.
    EXPECT_EQ(codec::crc24(""), 0xB704CEu);
    EXPECT_EQ(codec::crc24("123456789"), 0x21CF02u);
}

// Genuine PGP 2.6.3i's -kxa files put the key's listing before the block.
TEST(ArmorTest, GenuineAndGpgBlocksPass) {
    for (const char* name : {"piet", "maren", "joss", "odile"}) {
        const std::string file =
            read(std::string(VELKOR_SOURCE_DIR) + "/pgp/tests/pgp2-home/keys/" + name + ".asc");
        // Stops here on a missing key file, whose empty text would otherwise show up as a wrong
        // verdict.
        ASSERT_FALSE(file.empty()) << name;
        const codec::ArmorCheck c = codec::check_public_key_block(file);
        EXPECT_EQ(c.verdict, ArmorVerdict::public_keys) << name;
        // 37 is the 36 characters of the BEGIN line and its line end, so the block must start
        // right there.
        EXPECT_EQ(c.block.substr(0, 37), "-----BEGIN PGP PUBLIC KEY BLOCK-----\n") << name;
        EXPECT_EQ(c.block.find("Type Bits"), std::string::npos) << "the listing is left out";
    }
    const struct {
        std::string text;
        std::string why;
    } passing[] = {
        {gpg_block, "as gpg writes it"},
        {replaced(gpg_block, "\n", "\r\n"), "CR LF"},
        {std::string("\r\n  \r") +
             [] {
                 // Works on a copy, as gpg_block is const and the other cases need it whole.
                 std::string t = gpg_block;
                 for (char& c : t)
                     if (c == '\n') c = '\r';
                 return t;
             }() +
             "\r\r",
         "a terminal's paste: every line end a CR, blank lines round it"},
        {replaced(gpg_block, "hDHAaCcBAImif11XkEQE4DToz3oafKtXuEUp45myTcpV5BMWF08D\n",
                  "hDHAaCcBAImif11XkEQE4DToz3oafKtXuEUp45myTcpV5BMWF08D   \n"),
         "blanks at a line's end"},
        {replaced(gpg_block, "=XSB4\n", ""), "no checksum line"},
        {"Here is my key:\n\n" + gpg_block + "\nBest, P.\n", "words round the block"},
    };
    for (const auto& p : passing) {
        const codec::ArmorCheck c = codec::check_public_key_block(p.text);
        EXPECT_EQ(c.verdict, ArmorVerdict::public_keys) << p.why;
        // The block comes back with plain LF line ends and without blanks or words round it,
        // whatever the input had. Here `why` is more than a label: it picks the expected text for
        // the row without a checksum, so rewording that row means changing this line too.
        EXPECT_EQ(c.block,
                  p.why == "no checksum line" ? replaced(gpg_block, "=XSB4\n", "") : gpg_block)
            << p.why;
    }
}

TEST(ArmorTest, WhatIsRefused) {
    // A secret key packet (tag 5, old format, one octet of length).
    const std::string secret_packet("\x94\x03\x04\x00\x00", 5);
    // 0x98 is the old-format header of tag 6, a public key, with one octet of length; 0x03 then
    // counts the three octets that follow.
    const std::string public_packet("\x98\x03\x04\x00\x00", 5);
    // Tag 2 in the same format, with two octets of body.
    const std::string signature_packet("\x88\x02\x04\x00", 4);
    // Rows built with armored() carry a right checksum, so their verdict rests on the packets
    // inside. In the changed gpg blocks, a swapped radix-64 letter still decodes and only the
    // checksum shows it, while "*" cannot be decoded and counts as broken. The first private key
    // row keeps its public END line, yet the BEGIN line decides the verdict.
    const struct {
        std::string text;
        ArmorVerdict verdict;
        std::string why;
    } cases[] = {
        {"", ArmorVerdict::no_armor, "nothing"},
        {"mDMEazwD8hYJKwYBBAHaRw8BAQdAm6Rl6dd7CKckAzJQwFWl7YuMGpim8CF3k0xm", ArmorVerdict::no_armor,
         "radix-64 alone"},
        {replaced(gpg_block, "PUBLIC KEY BLOCK-----\n\n", "PRIVATE KEY BLOCK-----\n\n"),
         ArmorVerdict::secret_keys, "gpg's secret key block"},
        {"-----BEGIN PGP SECRET KEY BLOCK-----\nVersion: 2.6.3i\n\nlQ==\n"
         "-----END PGP SECRET KEY BLOCK-----\n",
         ArmorVerdict::secret_keys, "an older secret key block"},
        {armored(public_packet + secret_packet), ArmorVerdict::secret_keys,
         "secret keys under a public block's name"},
        {armored(signature_packet), ArmorVerdict::not_keys, "a signature, no key"},
        {armored(std::string("\x98\x09\x04\x00", 4)), ArmorVerdict::not_keys,
         "a packet longer than the data"},
        {armored(""), ArmorVerdict::not_keys, "no data"},
        {armored(public_packet), ArmorVerdict::public_keys, "(the same armor with a key passes)"},
        {"-----BEGIN PGP MESSAGE-----\n\nhQ==\n-----END PGP MESSAGE-----\n",
         ArmorVerdict::other_block, "a message"},
        {gpg_block + gpg_block, ArmorVerdict::other_block, "two blocks"},
        {replaced(gpg_block, "hQEA3EwHM2", "hQEA3EwHM3"), ArmorVerdict::bad_checksum,
         "one character changed"},
        {replaced(gpg_block, "=XSB4", "=XSB5"), ArmorVerdict::bad_checksum, "a wrong checksum"},
        {gpg_block.substr(0, gpg_block.find("-----END")), ArmorVerdict::broken,
         "cut before its end"},
        {replaced(gpg_block, "tHYFZHK0", "tHYFZHK*"), ArmorVerdict::broken, "not radix-64"},
        {replaced(gpg_block, "END PGP PUBLIC", "END PGP PRIVATE"), ArmorVerdict::broken,
         "the wrong end line"},
        {replaced(gpg_block, "-----\n\n", "-----\nVersion: 1\nmDME"), ArmorVerdict::broken,
         "headers without the empty line"},
        {replaced(gpg_block, "=XSB4\n", "=XSB4\nmDME\n"), ArmorVerdict::broken,
         "text after the checksum"},
    };
    for (const auto& c : cases) {
        const codec::ArmorCheck check = codec::check_public_key_block(c.text);
        EXPECT_EQ(check.verdict, c.verdict) << c.why;
        // One row passes on purpose, to show that armored() itself is not what gets the others
        // refused. For the rest no block may be handed back, so a caller that overlooks the
        // verdict gets no key text.
        if (check.verdict != ArmorVerdict::public_keys) {
            EXPECT_EQ(check.block, "") << c.why;
        }
    }
}

}  // namespace
