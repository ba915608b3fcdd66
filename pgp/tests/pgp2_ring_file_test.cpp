// The PGP 2.x ring reader and writer on the ring genuine PGP 2.6.3i made.
#include <gtest/gtest.h>

#include "messages/packets.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/ring_kind.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/trust_bytes.hpp"
#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

using namespace pgp26::pgp2;

// Checks the code that parses a PGP 2.x ring into key blocks, edits their trust packets and writes
// them out again, and the armor code that carries such rings as text. The tests start from the
// recorded public ring and work on it in memory, so they run no pgp and need no temporary home. A
// block keeps its packets in one list, and its user IDs and signatures refer to them by index,
// which is why trust is looked up through the block.
std::string fixture_ring() {
    return read_text(pgp2_fixture("home/pubring.pgp"));
}

TEST(Pgp2RingFile, ReadsEveryKeyWithItsTrustAndWritesTheSameBytes) {
    std::string bytes = fixture_ring();
    auto ring = parse_ring(bytes);
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->keys.size(), 4u);
    // Writing must give back exactly what was read, so the parser may not drop or normalize
    // anything.
    EXPECT_EQ(ring_bytes(*ring), bytes);
    // In ring order these are Piet, Odile, Joss and Maren; the lower half of each ID is the key ID
    // in the listings, such as CDDEE971 for Piet.
    const struct {
        std::uint64_t id;
        int bits;
        std::uint8_t key_trust;
        std::size_t user_ids;
        std::uint8_t first_uid_trust;
    } expected[] = {{0xB3CECEBCCDDEE971, 768, 0x20, 1, 0x00},
                    {0x2585FC5324D9D0B5, 1024, 0x05, 1, 0x03},
                    {0xB61E459F0A6FF8E5, 768, 0x06, 2, 0x03},
                    {0x3EE3096377B97B39, 1024, 0x87, 1, 0x03}};
    for (std::size_t i = 0; i < 4; ++i) {
        const KeyBlock& block = ring->keys[i];
        EXPECT_EQ(block.facts.version, 3);
        EXPECT_EQ(block.facts.key_id, expected[i].id) << i;
        EXPECT_EQ(block.facts.bits, expected[i].bits) << i;
        EXPECT_EQ(trust_value(block, block.key_trust), expected[i].key_trust) << i;
        ASSERT_EQ(block.user_ids.size(), expected[i].user_ids) << i;
        EXPECT_EQ(trust_value(block, block.user_ids[0].entry.trust), expected[i].first_uid_trust);
    }
    // Joss: the user IDs in ring order, and the signatures with their trust.
    const KeyBlock& joss = ring->keys[2];
    EXPECT_EQ(user_id_text(joss, joss.user_ids[0]), "Joss Ferreira <joss@example.net>");
    EXPECT_EQ(user_id_text(joss, joss.user_ids[1]), "Joss Ferreira <jf@example.com>");
    ASSERT_EQ(joss.user_ids[0].signatures.size(), 3u);
    SignatureFacts maren = read_signature_facts(joss.packets[joss.user_ids[0].signatures[0].packet]);
    EXPECT_EQ(maren.signer, 0x3EE3096377B97B39u);
    EXPECT_EQ(maren.sig_class, 0x10);
    EXPECT_EQ(maren.hash_algorithm, 1);  // MD5
    EXPECT_EQ(trust_value(joss, joss.user_ids[0].signatures[0].trust), 0xc7);
    EXPECT_TRUE(pgp26::openpgp::is_pgp2_ring(pgp2_fixture("home/pubring.pgp")));
    EXPECT_TRUE(pgp26::openpgp::is_pgp2_ring(pgp2_fixture("home/secring.pgp")));
}

TEST(Pgp2RingFile, TrustPacketsSetAddedAndStripped) {
    auto ring = parse_ring(fixture_ring());
    ASSERT_TRUE(ring);
    KeyBlock& odile = ring->keys[1];
    // The braces build an entry for the key itself: packet 0 of the block and the key's own trust
    // packet.
    set_trust(odile, {0, odile.key_trust}, 0x06);
    EXPECT_EQ(trust_value(odile, odile.key_trust), 0x06);
    // A block without trust packets (as in a key file) gets one after each
    // key, user ID and signature.
    auto bare = parse_ring(block_without_trust(ring->keys[2]));
    ASSERT_TRUE(bare);
    KeyBlock& joss = bare->keys[0];
    EXPECT_FALSE(joss.key_trust);
    add_missing_trust(joss);
    EXPECT_EQ(trust_value(joss, joss.key_trust), 0x00);
    for (const UserIdEntry& uid : joss.user_ids) {
        EXPECT_EQ(trust_value(joss, uid.entry.trust), 0x00);
        for (const Entry& sig : uid.signatures)
            EXPECT_EQ(trust_value(joss, sig.trust), 0x00);
    }
    // The counts agree only if as many trust packets were added as had been stripped. Their values
    // do not come back: the 0xc7 on Maren's signature is now 0.
    EXPECT_EQ(joss.packets.size(), ring->keys[2].packets.size());
}

TEST(Pgp2RingFile, RefusesWhatIsNotARing) {
    std::string bytes = fixture_ring();
    EXPECT_FALSE(parse_ring(bytes.substr(0, bytes.size() - 1)));  // cut short
    EXPECT_FALSE(parse_ring("not a ring"));
    EXPECT_FALSE(parse_ring(std::string("\xa3\x01", 2)));  // indeterminate length
    EXPECT_TRUE(parse_ring(""));                          // an empty ring is a ring
    // The high bit set in 0x87 and 0x82 does not affect the word, and an owner trust that has no
    // word is shown as its number, like <3>.
    EXPECT_EQ(owner_trust_word(0x87), "ultimate");
    EXPECT_EQ(owner_trust_word(0x03), "<3>");
    EXPECT_EQ(validity_word(0x82), "marginal");
}

TEST(Pgp2Armor, WrittenAsPgpReadsItAndItsHeadReadAlone) {
    std::string ring = fixture_ring();
    std::string armor = pgp26::openpgp::armored("PUBLIC KEY BLOCK", ring, "a comment");
    // This covers the header line, the comment, the empty line that ends the headers and the first
    // twenty base64 characters.
    const std::string start = "-----BEGIN PGP PUBLIC KEY BLOCK-----\nComment: a comment\n\nmQBtA2sodqoAAAEDAOa1";
    EXPECT_EQ(armor.substr(0, start.size()), start);
    EXPECT_TRUE(pgp26::openpgp::dearmor(armor) == ring);
    EXPECT_TRUE(pgp26::openpgp::dearmor_all(armor, "PUBLIC KEY BLOCK") == ring);
    // A message cut short still shows its first packets.
    std::string message = read_text(pgp2_fixture("messages/to-maren.asc"));
    // The cut removes the checksum and the end line, yet the readable part is returned. With
    // value_or a failed dearmor shows up as an empty string and a failed comparison, not as access
    // to a missing value.
    EXPECT_EQ(pgp26::openpgp::dearmor(message.substr(0, 200)).value_or("").substr(0, 1),
              "\x84");  // a session key
    EXPECT_FALSE(pgp26::openpgp::dearmor("no armor here"));
}

}  // namespace
}  // namespace pgp_test
