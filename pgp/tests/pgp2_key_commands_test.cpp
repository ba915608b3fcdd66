// Key commands on the PGP 2.x ring that genuine PGP 2.6.3i made: each
// change shows in the next listing, the previous ring is kept as
// pubring.bak, and the ring stays a PGP 2.x ring (version 3 packets, a
// trust packet after every key, user ID and certification).
#include <gtest/gtest.h>

#include "openpgp/armor.hpp"
#include "pgp2/maintenance.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2_home.hpp"
#include "ring_fixture.hpp"

namespace pgp_test {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Pgp2KeyCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        home = pgp2_home_copy(dir);
        original = ring();
        for (const char* name : {"joss.asc", "piet.asc", "odile.asc", "maren.asc"})
            pgp2_file_copy(dir, std::string("keys/") + name);
    }
    PgpRun pgp(const std::vector<std::string>& args, const std::string& answers = "") {
        return run_pgp(home, args, answers, dir.path());
    }
    std::string ring() const { return read_text(home + "/pubring.pgp"); }
    // After a change: a PGP 2.x ring, and the ring before it as pubring.bak
    // (none where PGP rewrites the ring in place: -ke, -kd's disable bit).
    void expect_changed(const std::string& before, bool in_place = false) const {
        EXPECT_EQ(pgp2_ring_problem(home + "/pubring.pgp"), "");
        if (in_place) {
            EXPECT_FALSE(exists(home + "/pubring.bak"));
        } else {
            EXPECT_TRUE(read_text(home + "/pubring.bak") == before)
                << "pubring.bak is not the ring before";
        }
        EXPECT_FALSE(exists(home + "/pubring.pgp~") || exists(home + "/trustdb.gpg"));
    }
    std::string listing(const std::vector<std::string>& args) { return pgp(args).out; }

    TempDir dir;
    std::string home;
    std::string original;
};

TEST(Pgp2Maintenance, WorksOutTheTrustBytesGenuinePgpWrote) {
    std::string bytes = read_text(pgp2_fixture("home/pubring.pgp"));
    auto ring = pgp26::pgp2::parse_ring(bytes);
    ASSERT_TRUE(ring);
    pgp26::pgp2::update_trust(*ring, {}, {0x3EE3096377B97B39});  // Maren's own key
    EXPECT_EQ(pgp26::pgp2::ring_bytes(*ring), bytes);
}

TEST_F(Pgp2KeyCommands, TrustChangeAndDisableShownInTheNextListing) {
    // PGP's exit code: the two trust bytes its maintenance pass changed.
    PgpRun trust = pgp({"-ke", "Odile"}, "4\n");
    ASSERT_EQ(trust.exit_code, 2) << trust.out << trust.err;
    EXPECT_TRUE(contains(trust.out, "Current trust for this key's owner is: marginal"));
    EXPECT_TRUE(contains(trust.out, "Public key ring updated."));
    expect_changed(original, true);
    std::string table = listing({"-kc"});
    EXPECT_TRUE(contains(table, "\n  24D9D0B5 complete  complete  Odile Brun\n")) << table;
    // Odile's certification of Joss now carries complete trust.
    EXPECT_TRUE(contains(table, "c          complete             Odile Brun\n"
                                "c          complete             Joss Ferreira")) << table;

    std::string before = ring();
    PgpRun enable = pgp({"-kd", "Piet"}, "y\n");
    EXPECT_EQ(enable.exit_code, 0) << enable.out;
    EXPECT_TRUE(contains(enable.out, "Key is already disabled."));
    expect_changed(before, true);
    EXPECT_TRUE(contains(listing({"-kv", "piet"}), "\npub   768/CDDEE971 2026/12/21 Piet"));
    PgpRun disable = pgp({"-kd", "Piet"}, "y\n");
    EXPECT_EQ(disable.exit_code, 0);
    EXPECT_TRUE(contains(listing({"-kv", "piet"}), "\npub-  768/CDDEE971 2026/12/21 Piet"));
    // Declined: PGP's 18, nothing written.
    before = ring();
    EXPECT_EQ(pgp({"-kd", "Joss"}, "n\n").exit_code, 18);
    EXPECT_TRUE(ring() == before) << "the ring changed";
}

TEST_F(Pgp2KeyCommands, CertifyThenRemoveTheSignature) {
    // Piet's key is disabled, and PGP finds no disabled key to sign.
    EXPECT_EQ(pgp({"-ks", "Piet", "-u", "Maren"}, "y\nmaren pass\n").exit_code, 18);
    ASSERT_EQ(pgp({"-kd", "Piet"}, "y\n").exit_code, 0);
    std::string enabled = ring();
    // PGP's exit code: Piet's user ID, self-signature and owner trust changed.
    PgpRun sign = pgp({"-ks", "Piet", "-u", "Maren"}, "y\nmaren pass\n1\n");
    ASSERT_EQ(sign.exit_code, 3) << sign.out << sign.err;
    EXPECT_TRUE(contains(sign.out, "            Key fingerprint = 1D 34 8B 68 C1 A4 6E C0  D9 FB"));
    EXPECT_TRUE(contains(sign.out, "Key signature certificate added."));
    // Piet is now valid and had no owner trust: PGP asks for it.
    EXPECT_TRUE(contains(sign.out, "Would you trust \"Piet Kramer <piet@example.com>\""));
    expect_changed(enabled);
    std::string checked = listing({"-kc", "piet"});
    EXPECT_TRUE(contains(checked, "\nsig!      77B97B39 "));
    EXPECT_TRUE(contains(listing({"-kc"}), "\n  CDDEE971 unknown   complete  Piet Kramer"));
    EXPECT_EQ(pgp({"-ks", "Piet", "-u", "Maren"}, "y\nmaren pass\n").exit_code, 18);

    std::string before = ring();
    // The new certification stands first, as PGP puts it (pgp2-home-after/09).
    PgpRun remove = pgp({"-krs", "Piet"}, "y\nn\n");
    EXPECT_EQ(remove.exit_code, 0) << remove.out;
    EXPECT_TRUE(contains(remove.out, "1 key signature(s) removed."));
    expect_changed(before);
    EXPECT_FALSE(contains(listing({"-kc", "piet"}), "77B97B39"));
}

TEST_F(Pgp2KeyCommands, RemoveAKeyAndAddItBack) {
    ASSERT_EQ(pgp({"-kd", "Piet"}, "y\n").exit_code, 0);  // enabled: PGP removes no disabled key
    std::string enabled = ring();
    PgpRun remove = pgp({"-kr", "Piet"}, "y\n");
    ASSERT_EQ(remove.exit_code, 0) << remove.out;
    EXPECT_TRUE(contains(remove.out, "Key removed from key ring."));
    expect_changed(enabled);
    // Everything after Piet's key is as it was, byte for byte.
    auto parsed = pgp26::pgp2::parse_ring(enabled);
    ASSERT_TRUE(parsed);
    // Piet's key is the first in the ring, so the sizes of its packets add up to the offset where
    // the next key starts. The ring after the removal must equal everything from that offset on.
    std::size_t piet = 0;
    for (const auto& p : parsed->keys.front().packets)
        piet += p.bytes.size();
    EXPECT_TRUE(ring() == enabled.substr(piet)) << "the rest of the ring changed";

    PgpRun add = pgp({"-ka", "piet.asc", "+batchmode"});
    EXPECT_EQ(add.exit_code, 0) << add.out << add.err;
    EXPECT_TRUE(contains(add.out, "pub   768/CDDEE971 2026/12/21  Piet Kramer <piet@example.com>"));
    EXPECT_TRUE(contains(add.out, "   1 new key(s)"));
    // Trust packets are checked here too: the added key must have been given its own.
    EXPECT_EQ(pgp2_ring_problem(home + "/pubring.pgp"), "");
    std::string view = listing({"-kc"});
    // PGP puts a new key in front; its self-signature checked.
    EXPECT_TRUE(contains(view, "Type Bits/KeyID    Date       User ID\n"
                               "pub   768/CDDEE971 2026/12/21 Piet Kramer <piet@example.com>\n"
                               "sig!      CDDEE971 "))
        << view;
    // Adding the same file twice must not write the ring, not even with equal contents in a new
    // order.
    std::string before = ring();
    PgpRun again = pgp({"-ka", "piet.asc", "+batchmode"});
    EXPECT_TRUE(contains(again.out, "No new keys or signatures in keyfile.")) << again.out;
    EXPECT_TRUE(ring() == before) << "the ring changed";

    // One of two user IDs.
    PgpRun uid = pgp({"-kr", "jf@"}, "n\nn\ny\n");
    // "jf@" matches one of Joss's two user IDs. Two questions are declined and the third accepted,
    // and only that user ID may go.
    EXPECT_EQ(uid.exit_code, 0) << uid.out;
    EXPECT_TRUE(contains(uid.out, "User ID removed from key ring."));
    EXPECT_FALSE(contains(listing({"-kv"}), "jf@example.com"));
    EXPECT_EQ(pgp2_ring_problem(home + "/pubring.pgp"), "");
}

TEST_F(Pgp2KeyCommands, ExtractedAsPgpExtractsAndAddedToANewRing) {
    PgpRun armored = pgp({"-kxa", "Joss", "joss-out"});
    ASSERT_EQ(armored.exit_code, 0) << armored.out;
    std::string file = read_text(dir / "joss-out.asc");
    EXPECT_EQ(file.substr(0, file.find("-----BEGIN")),
              "Type Bits/KeyID    Date       User ID\n"
              "pub   768/0A6FF8E5 2026/12/21 Joss Ferreira <joss@example.net>\n"
              "                              Joss Ferreira <jf@example.com>\n\n");
    auto parsed = pgp26::pgp2::parse_ring(original);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(pgp26::openpgp::dearmor(file) == pgp26::pgp2::block_without_trust(parsed->keys[2]));

    // Binary: a second key is added to the key file, the same one refused.
    EXPECT_EQ(pgp({"-kx", "Odile", "two"}).exit_code, 0);
    EXPECT_EQ(pgp({"-kx", "Joss", "two.pgp"}).exit_code, 0);
    EXPECT_TRUE(read_text(dir / "two.pgp") == pgp26::pgp2::block_without_trust(parsed->keys[1]) +
                                                 pgp26::pgp2::block_without_trust(parsed->keys[2]));
    PgpRun twice = pgp({"-kx", "Joss", "two.pgp"});
    EXPECT_EQ(twice.exit_code, 13);
    EXPECT_TRUE(contains(twice.out, "Key ID 0A6FF8E5 is already included in key ring 'two.pgp'."));

    // Given as a message, a key file is listed and offered for the ring.
    PgpRun shown = pgp({"joss-out.asc"}, "y\n");
    EXPECT_EQ(shown.exit_code, 0) << shown.out;
    EXPECT_TRUE(contains(shown.out, "File contains key(s).  Contents follow...\n"
                                    "Key ring: 'joss-out.asc'\n"));
    EXPECT_TRUE(contains(shown.out, "sig       24D9D0B5             Odile Brun\n"));
    EXPECT_TRUE(contains(shown.out, "No new keys or signatures in keyfile."));

    PgpRun fresh = pgp({"-ka", "joss-out.asc", "new.pgp", "+batchmode"});
    EXPECT_EQ(fresh.exit_code, 0) << fresh.out << fresh.err;
    EXPECT_EQ(pgp2_ring_problem(dir / "new.pgp"), "");
    EXPECT_TRUE(contains(listing({"-kv", "*", "new.pgp"}), "Joss Ferreira <jf@example.com>"));
    EXPECT_TRUE(ring() == original) << "the ring changed";
}

TEST_F(Pgp2KeyCommands, RevokeOwnKey) {
    PgpRun revoke = pgp({"-kd", "Maren"}, "y\nmaren pass\n");
    ASSERT_EQ(revoke.exit_code, 13) << revoke.out << revoke.err;  // the trust values changed
    EXPECT_TRUE(contains(revoke.out, "Key compromise certificate created."));
    expect_changed(original);
    EXPECT_TRUE(contains(listing({"-kv", "maren"}),
                         "pub  1024/77B97B39 2026/12/21 *** KEY REVOKED ***\n"
                         "                              Maren Holt <maren@example.org>\n"));
    EXPECT_TRUE(contains(listing({"-kc"}), "\n# 77B97B39 untrusted"));
}

TEST_F(Pgp2KeyCommands, RefusedWhereARingWouldStopBeingPgp2s) {
    PgpRun generate = pgp({"-kg"});
    EXPECT_EQ(generate.exit_code, 10);
    EXPECT_TRUE(contains(generate.out, "makes only OpenPGP\n(version 4) keys"));
    PgpRun passphrase = pgp({"-ke", "Maren"}, "maren pass\nn\ny\n");
    // The pass phrase given is the right one and the change is still refused, with its own code,
    // 14.
    EXPECT_EQ(passphrase.exit_code, 14);
    EXPECT_TRUE(contains(passphrase.out, "cannot be changed here")) << passphrase.out;
    // An OpenPGP (version 4) key is not added.
    write_text(dir / "v4.asc", gpg(ring_fixture().home, {"--armor", "--export"}).out);
    // The key comes from a gpg home of another fixture, exported with armor. It is skipped with a
    // note and the command goes on to its usual summary.
    PgpRun v4 = pgp({"-ka", "v4.asc", "+batchmode"});
    EXPECT_TRUE(contains(v4.out, "A version 4 key is not added")) << v4.out;
    EXPECT_TRUE(contains(v4.out, "No new keys or signatures in keyfile."));
    EXPECT_TRUE(ring() == original) << "the ring changed";
    // A change keeps the ring before it as pubring.bak, so a missing backup shows that none of the
    // three commands wrote the ring.
    EXPECT_FALSE(exists(home + "/pubring.bak"));
}

}  // namespace
}  // namespace pgp_test
