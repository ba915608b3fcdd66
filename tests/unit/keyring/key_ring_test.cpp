// What the key browser asks of a parsed key ring: how many keys it has data
// for, and each key's fingerprint, trust and signatures.

#include "keyring/key_ring.hpp"

#include <gtest/gtest.h>

#include "keyring_test_support.hpp"

namespace {

using namespace keyring_test;

TEST(KeyRingTest, KeyRingErrorCountsAsNoKeyData) {
    keyring::Listings failed = fixture_set("pgp-2.6.2");
    failed.gathered_ok = false;
    EXPECT_EQ(keyring::key_count(keyring::parse_key_ring(failed)), 0);
    keyring::Listings no_view = fixture_set("pgp-2.6.2");
    no_view.view = listing(std::nullopt);
    EXPECT_EQ(keyring::key_count(keyring::parse_key_ring(no_view)), 0);
    EXPECT_EQ(keyring::key_count(keyring::KeyRing{}), 0);
    EXPECT_EQ(keyring::key_count(keyring::parse_key_ring(fixture_set("pgp-2.6.2"))), 4);
    // A key of that name with a key ID is a key like any other.
    keyring::KeyRing one;
    one.key_list.push_back({1, "5A3C19E7", "Key ring error", ""});
    EXPECT_EQ(keyring::key_count(one), 1);
}

TEST(KeyRingTest, DetailsOfEachKey) {
    const keyring::KeyRing ring = keyring::parse_key_ring(fixture_set("pgp-2.6.3i"));
    const keyring::KeyDetails bruno = keyring::details_of(ring, 3);
    ASSERT_NE(bruno.fingerprint, nullptr);
    EXPECT_EQ(bruno.fingerprint->fingerprint, "E2 04 7B 19 CC 35 6A F0  11 8D 92 4E 07 B3 5F 6C");
    ASSERT_NE(bruno.trust, nullptr);
    EXPECT_EQ(bruno.trust->trust, "marginal");
    EXPECT_EQ(bruno.trust->validity, "complete");
    ASSERT_EQ(bruno.signatures.size(), 2u);
    EXPECT_EQ(bruno.signatures[0]->signer_name, "Anna Lindqvist");
    EXPECT_EQ(bruno.signatures[1]->signer_trust, "marginal");
    EXPECT_EQ(keyring::details_of(ring, 2).signatures.size(), 3u);

    // Out of range: nothing.
    for (const int n : {0, 5, -1}) {
        const keyring::KeyDetails none = keyring::details_of(ring, n);
        EXPECT_EQ(none.fingerprint, nullptr);
        EXPECT_EQ(none.trust, nullptr);
        EXPECT_TRUE(none.signatures.empty());
    }

    // A key whose ID no other listing has: no fingerprint, no trust.
    keyring::Listings l = fixture_set("pgp-2.6.3i");
    l.view.text += "pub  1024/DEADBEEF 1995/03/14 Eve <eve@example.org>\n";
    const keyring::KeyRing more = keyring::parse_key_ring(l);
    const keyring::KeyDetails eve = keyring::details_of(more, 5);
    EXPECT_EQ(eve.fingerprint, nullptr);
    EXPECT_EQ(eve.trust, nullptr);
    EXPECT_TRUE(eve.signatures.empty());

    // A copy keeps its index; a ring made by hand is searched.
    const keyring::KeyRing copy = ring;
    EXPECT_EQ(keyring::details_of(copy, 3).trust, &copy.trust_list[6]);
    keyring::KeyRing by_hand = ring;
    by_hand.links.clear();
    EXPECT_EQ(keyring::details_of(by_hand, 3).trust, &by_hand.trust_list[6]);
    EXPECT_EQ(keyring::details_of(by_hand, 2).signatures.size(), 3u);
}

}  // namespace
