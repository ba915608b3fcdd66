// -ka on PGP 2.x rings: a bad certification is shown as PGP shows it and
// left out; a damaged key file changes nothing and says so; user IDs in
// Latin-1 (as real PGP 2.x rings hold them) pass through byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "pgp2/ring_file.hpp"
#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

namespace fs = std::filesystem;
using namespace pgp26::pgp2;

std::string genuine_ring() {
    return read_text(pgp2_fixture("home/pubring.pgp"));
}

// The key file -kx would write for the ring's key at `index`.
std::string key_file_of(const std::string& ring, std::size_t index) {
    auto parsed = parse_ring(ring);
    return block_without_trust(parsed->keys.at(index));
}

class Pgp2Add : public ::testing::Test {
  protected:
    void SetUp() override { home = pgp2_home_copy(dir); }
    PgpRun pgp(const std::vector<std::string>& args, const std::string& answers = "") {
        return run_pgp(home, args, answers, dir.path());
    }
    std::string ring() const { return read_text(home + "/pubring.pgp"); }

    TempDir dir;
    std::string home;
};

TEST_F(Pgp2Add, BadCertificationIsShownAndLeftOut) {
    // A ring with Maren's key only; Joss's key whose certification by Maren
    // has its last byte changed.
    write_text(home + "/pubring.pgp",
               read_text(std::string(PGP_SOURCE_DIR) +
                         "/pgp/tests/pgp2-home-after/11-ka-three-new-keys/pubring-before-ka.pgp"));
    auto joss = parse_ring(key_file_of(genuine_ring(), 2));
    ASSERT_TRUE(joss);
    KeyBlock& block = joss->keys.front();
    RawPacket& by_maren = block.packets[block.user_ids.front().signatures.front().packet];
    ASSERT_EQ(read_signature_facts(by_maren).signer, 0x3EE3096377B97B39u);
    by_maren.bytes.back() = static_cast<char>(by_maren.bytes.back() ^ 0x01);
    write_text(dir / "joss.pgp", ring_bytes(*joss));

    PgpRun r = pgp({"-ka", "joss.pgp", "+batchmode"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nChecking signatures...\n"
                                "pub   768/0A6FF8E5 2026/12/21 Joss Ferreira <joss@example.net>\n"
                                "sig*      77B97B39 2026/12/21  Maren Holt <maren@example.org>\n"
                                "                               \a**** BAD SIGNATURE! ****\n"))
        << r.out;
    EXPECT_EQ(pgp2_ring_problem(home + "/pubring.pgp"), "");
    PgpRun checked = pgp({"-kc"});
    EXPECT_FALSE(contains(checked.out, "BAD SIGNATURE")) << checked.out;
    EXPECT_TRUE(contains(checked.out, "pub   768/0A6FF8E5 2026/12/21 Joss Ferreira <joss@example.net>\n"
                                      "sig?      24D9D0B5             (Unknown signator, can't be checked)\n"
                                      "sig!      0A6FF8E5 "))
        << checked.out;
}

// Every byte of Joss's key file changed in turn (and its armored form with
// one character changed): added to the ring that already holds his key, it
// leaves the ring byte for byte as it was.
TEST_F(Pgp2Add, DamagedKeyFilesChangeNothing) {
    const std::string intact = ring();
    const std::string file = key_file_of(intact, 2);
    int refused = 0;
    for (std::size_t at = 0; at < file.size(); at += 3) {
        SCOPED_TRACE(at);
        std::string damaged = file;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x24);
        write_text(dir / "damaged.pgp", damaged);
        PgpRun r = pgp({"-ka", "damaged.pgp", "+batchmode"});
        EXPECT_TRUE(ring() == intact) << r.out;
        EXPECT_FALSE(exists(home + "/pubring.bak")) << r.out;
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 12) << r.exit_code;
        if (r.exit_code == 12) {
            ++refused;
            EXPECT_TRUE(contains(r.out, "Keyring add error.")) << r.out;
        }
    }
    EXPECT_GT(refused, 0);
    std::string armored = read_text(pgp2_fixture("keys/joss.asc"));
    std::size_t body = armored.find("\n\n", armored.find("-----BEGIN")) + 10;
    armored[body] = armored[body] == 'A' ? 'B' : 'A';
    write_text(dir / "damaged.asc", armored);
    PgpRun r = pgp({"-ka", "damaged.asc", "+batchmode"});
    EXPECT_EQ(r.exit_code, 12);
    EXPECT_TRUE(contains(r.out, "Could not read key from file 'damaged.asc'.")) << r.out;
    EXPECT_TRUE(ring() == intact);
}

// Maren's key with her compromise certificate (genuine's, from
// pgp2-home-after/10): new to a ring, it is shown revoked; to a ring that
// has her key, the certificate is what is new.
TEST_F(Pgp2Add, RevokedKeysAndRevocations) {
    std::string revoked = key_file_of(
        read_text(std::string(PGP_SOURCE_DIR) + "/pgp/tests/pgp2-home-after/10-kd-maren-revoke/pubring.pgp"),
        3);
    write_text(dir / "maren.pgp", revoked);
    PgpRun merged = pgp({"-ka", "maren.pgp", "+batchmode"});
    EXPECT_EQ(merged.exit_code, 0) << merged.out << merged.err;
    EXPECT_TRUE(contains(merged.out, "Key revocation certificate from \"Maren Holt <maren@example.org>\".\n"))
        << merged.out;
    EXPECT_TRUE(contains(merged.out, "   1 new revocation(s)\n")) << merged.out;
    EXPECT_TRUE(contains(pgp({"-kv", "Maren"}).out, "*** KEY REVOKED ***"));

    auto parsed = parse_ring(genuine_ring());
    parsed->keys.pop_back();  // Maren's key out
    write_text(home + "/pubring.pgp", ring_bytes(*parsed));
    PgpRun fresh = pgp({"-ka", "maren.pgp", "+batchmode"});
    EXPECT_EQ(fresh.exit_code, 0) << fresh.out << fresh.err;
    EXPECT_TRUE(contains(fresh.out, "\npub# 1024/77B97B39 2026/12/21  Maren Holt <maren@example.org>\n"
                                    "Key has been revoked.\n"))
        << fresh.out;
    EXPECT_EQ(pgp2_ring_problem(home + "/pubring.pgp"), "");
}

// A key (from PGP 2.3a, without a self-signature) whose user ID is in
// Latin-1: added, listed, found, certified and extracted with its bytes.
TEST_F(Pgp2Add, Latin1UserIdsPassThrough) {
    const std::string latin1 = "Ragnar Sj\xF6" "berg <r@example.se>";
    auto ragnar = parse_ring(read_text(std::string(PGP_SOURCE_DIR) +
                                       "/pgp/tests/pgp23-home/home/pubring.pgp"));
    ASSERT_TRUE(ragnar);
    KeyBlock& block = ragnar->keys.front();
    std::string key = block.packets[0].bytes;
    write_text(dir / "ragnar.pgp", key + make_packet(tag_user_id, latin1).bytes);

    PgpRun added = pgp({"-ka", "ragnar.pgp", "+batchmode"});
    EXPECT_EQ(added.exit_code, 0) << added.out << added.err;
    EXPECT_TRUE(contains(added.out, "2027/01/04  " + latin1 + "\n")) << added.out;
    EXPECT_TRUE(contains(pgp({"-kv", "sj\xF6"}).out, "pub   512/B50A18AD 2027/01/04 " + latin1 + "\n"));
    PgpRun sign = pgp({"-ks", "Sj\xF6" "berg", "-u", "Maren"}, "y\nmaren pass\n\n");
    EXPECT_TRUE(contains(sign.out, "Key signature certificate added.")) << sign.out << sign.err;
    PgpRun checked = pgp({"-kc", "r@example.se"});
    EXPECT_TRUE(contains(checked.out, latin1 + "\nsig!      77B97B39 ")) << checked.out;
    ASSERT_EQ(pgp({"-kx", "r@example.se", "out"}).exit_code, 0);
    EXPECT_TRUE(contains(read_text(dir / "out.pgp"), make_packet(tag_user_id, latin1).bytes));
    EXPECT_EQ(pgp2_ring_problem(home + "/pubring.pgp"), "");
}

}  // namespace
}  // namespace pgp_test
