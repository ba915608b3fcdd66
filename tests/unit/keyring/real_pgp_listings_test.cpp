// Gathering and parsing with the real pgp program on a small GnuPG ring:
// the contract between pgp's listings and the parser. Skipped until pgp
// and gpg are there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "keyring/key_ring.hpp"
#include "keyring/run_listings.hpp"
#include "keyring_test_support.hpp"
#include "support/headless.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace keyring_test;
using velkor_test::output_of;
namespace fs = std::filesystem;

// A v4 fingerprint as pgp lists it: ten groups of four, two blanks between
// the halves.
std::string grouped(const std::string& hex) {
    std::string out;
    // For 40 digits this takes ten steps: i = 0 adds no blank, i = 20 opens the second half with
    // two, and the other eight steps add one each, so the result has 50 characters.
    for (std::size_t i = 0; i < hex.size(); i += 4)
        out += (i == 0 ? "" : i == 20 ? "  " : " ") + hex.substr(i, 4);
    return out;
}

// One temporary directory serves both as the GnuPG home and as PGPPATH, so ring, listings and
// daemons stay apart from the user's own.
class RealPgpTest : public velkor_test::HeadlessTest {
  protected:
    // A gpg-agent started for this home outlives the gpg that started it, so it is ended while the
    // directory member still exists. The result is dropped because a skipped test comes here too,
    // perhaps with no GnuPG installed.
    void TearDown() override {
        (void)output_of({"gpgconf", "--homedir", dir(), "--kill", "all"});
        HeadlessTest::TearDown();
    }
    std::string dir() const { return home.str(); }

    velkor_test::TempDir home;
};

TEST_F(RealPgpTest, ListingsOfASmallRingParseIntoTheKeyLists) {
    const std::string pgp = std::string(VELKOR_BINARY_DIR) + "/pgp/pgp";
    if (!fs::exists(pgp)) GTEST_SKIP() << "the pgp program is not built: " << pgp;
    if (!output_of({"gpg", "--version"})) GTEST_SKIP() << "gpg is not installed";
    const auto made = output_of(
        {std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/make-small-ring.sh", dir()});
    ASSERT_TRUE(made) << "the ring could not be made";
    std::istringstream words(*made);
    std::string anna, bruno, chidi;
    words >> anna >> bruno >> chidi;
    // Words that are not there leave their strings empty, so checking the last one also shows that
    // three were read.
    ASSERT_EQ(chidi.size(), 40u) << *made;
    // The key ID is the last 8 of the 40 digits. substr throws on a string shorter than 32, hence
    // the length check first.
    auto id = [](const std::string& f) { return f.substr(32); };

    // It needs a name: an unnamed temporary would end with this statement, before pgp runs.
    const velkor_test::ScopedEnv pgppath("PGPPATH", dir());
    const bool ok = keyring::run_listing_batch({pgp, dir(), dir() + "/pubring.pgp"}).ok();
    ASSERT_TRUE(ok);
    const keyring::KeyRing ring = keyring::parse_key_ring(keyring::read_listings(dir(), ok));

    EXPECT_TRUE(ring.long_key_ids);
    // "Anna Lindqvist" has 14 characters; with the address it would be 33, so only the name
    // counts.
    EXPECT_EQ(ring.longest_name, 14);
    EXPECT_EQ(key_rows(ring),
              (std::vector<KeyRow>{
                  {1, id(anna), "Anna Lindqvist <anna@example.org>", "anna@example.org"},
                  {2, id(bruno), "Bruno Marek <bruno@example.net>", "bruno@example.net"},
                  {3, id(chidi), "Chidi Okafor <chidi@example.com>", "chidi@example.com"},
              }));
    EXPECT_EQ(fingerprint_rows(ring), (std::vector<FingerprintRow>{
                                          {id(anna), grouped(anna)},
                                          {id(bruno), grouped(bruno)},
                                          {id(chidi), grouped(chidi)},
                                      }));
    // What the key browser finds: the first trust entry of each key ID, and
    // the signatures filed under it.
    auto trust_of = [&](const std::string& key_id) {
        for (const auto& t : trust_rows(ring))
            if (t.key_id == key_id) return t;
        // A key that is not listed gives an empty row, which fails the comparison below instead of
        // ending the test.
        return TrustRow{};
    };
    EXPECT_EQ(trust_of(id(anna)), (TrustRow{id(anna), "ultimate", "complete", "Anna Lindqvist"}));
    EXPECT_EQ(trust_of(id(bruno)), (TrustRow{id(bruno), "complete", "complete", "Bruno Marek"}));
    // Trust in the owner as a signer and validity of the key are separate: Chidi's key is valid
    // though its owner is untrusted.
    EXPECT_EQ(trust_of(id(chidi)), (TrustRow{id(chidi), "untrusted", "complete", "Chidi Okafor"}));
    std::vector<SignatureRow> on_chidi;
    for (const auto& s : signature_rows(ring))
        if (s.key_id == id(chidi)) on_chidi.push_back(s);
    // Vector comparison depends on order, so sorting by the three distinct names keeps the order
    // of signatures in the listing out of the test.
    std::sort(on_chidi.begin(), on_chidi.end(),
              [](const auto& x, const auto& y) { return x.signer_name < y.signer_name; });
    // The middle field is the signer's own trust, the same values as in the trust rows above; the
    // last row is Chidi's self-signature.
    EXPECT_EQ(on_chidi, (std::vector<SignatureRow>{
                            {id(chidi), "ultimate", "Anna Lindqvist"},
                            {id(chidi), "complete", "Bruno Marek"},
                            {id(chidi), "untrusted", "Chidi Okafor"},
                        }));
    // read_listings removes each file once it has read it.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(fs::exists(home / ("OUTPUT." + std::to_string(n))));
}

}  // namespace

// Genuine PGP 2.6.3i's ring after its -krs holds trust values its next -kc
// brings up to date: the check run without a terminal answers its question
// ("Update public keyring ...") No, and the listings are used as they are.
TEST_F(RealPgpTest, AStalePgp2RingIsListedAndLeftAsItWas) {
    const std::string pgp = std::string(VELKOR_BINARY_DIR) + "/pgp/pgp";
    if (!fs::exists(pgp)) GTEST_SKIP() << "the pgp program is not built: " << pgp;
    if (!output_of({"gpg1", "--version"})) GTEST_SKIP() << "gpg1 is not installed";
    const fs::path tests = fs::path(VELKOR_SOURCE_DIR) / "pgp/tests";
    for (const auto& entry : fs::directory_iterator(tests / "pgp2-home/home")) {
        const fs::path to = home / entry.path().filename().string();
        fs::copy_file(entry.path(), to);
        // copy_file carries the source's mode over, so files from a read-only source tree would
        // otherwise stay unwritable here.
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
    }
    const fs::path stale = tests / "pgp2-home-after/09-krs-piet-after-08/pubring.pgp";
    const fs::path ring = home / "pubring.pgp";
    // Without this option copy_file throws if the loop above has already put a pubring.pgp here.
    fs::copy_file(stale, ring, fs::copy_options::overwrite_existing);

    const velkor_test::ScopedEnv pgppath("PGPPATH", dir());
    const keyring::ListingRuns runs = keyring::run_listing_batch({pgp, dir(), ring.string()});
    EXPECT_TRUE(runs.ok()) << runs.failure;
    // Only the line with the count is kept, not the "Update public keyring" prompt after it. A
    // question answered No is no failure, so ok() holds as well.
    EXPECT_EQ(runs.check_question, "2 \"trust parameter(s)\" changed.");
    const keyring::KeyRing parsed = keyring::parse_key_ring(keyring::read_listings(dir(), runs.ok()));
    EXPECT_EQ(key_rows(parsed).size(), 4u);
    EXPECT_EQ(velkor_test::read_file(ring.string()), velkor_test::read_file(stale.string())) << "the ring is unchanged";
    // PGP keeps the old ring under this name when it writes a new one, so its absence also shows
    // that nothing was rewritten.
    EXPECT_FALSE(fs::exists(home / "pubring.bak"));
}
