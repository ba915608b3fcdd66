// pgp on the PGP 2.x ring that genuine PGP 2.6.3i made: its listings as
// PGP printed them, and the ring left byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

// Runs pgp's key listings on a copy of a PGP 2.x home and compares what they print with recorded
// listings or with lines written out here. SetUp copies the home into a temporary directory and
// remembers the ring's bytes, the tests run pgp in that copy, and TearDown compares the ring with
// those bytes. So a test that changed pubring.pgp would fail in TearDown even if its own checks
// passed. The secret ring is not compared, which lets a test remove it.
class Pgp2Listings : public ::testing::Test {
  protected:
    void SetUp() override {
        home = pgp2_home_copy(dir);
        ring = read_text(home + "/pubring.pgp");
    }
    void TearDown() override {
        EXPECT_EQ(read_text(home + "/pubring.pgp"), ring) << "the ring was changed";
        // An unchanged ring is not enough: a run must not leave a trust database, a random seed or
        // a backup ring beside it either.
        EXPECT_FALSE(exists(home + "/trustdb.gpg"));
        EXPECT_FALSE(exists(home + "/random_seed"));
        EXPECT_FALSE(exists(home + "/pubring.pgp~"));
    }
    PgpRun pgp(const std::vector<std::string>& args) { return run_pgp(home, args, "", home); }

    TempDir dir;
    std::string home;
    std::string ring;
};

TEST_F(Pgp2Listings, AsGenuinePgpPrintedThem) {
    const struct {
        const char* option;
        const char* listing;
    } cases[] = {{"-kv", "OUTPUT.1"}, {"-kc", "OUTPUT.2"}, {"-kvc", "OUTPUT.3"}};
    for (const auto& c : cases) {
        PgpRun r = pgp({c.option, "*", "pubring.pgp"});
        EXPECT_EQ(r.exit_code, 0) << c.option;
        EXPECT_EQ(r.out, read_text(pgp2_fixture(std::string("listings/") + c.listing)))
            << c.option;
        // The sign-on lines and the warning about PGP 2.x's algorithms, once
        // and on one line, take no more lines than genuine's sign-on did.
        EXPECT_NE(r.err.find("Current time: "), std::string::npos);
        // The next checks build on this position. A search from one character further on finds
        // only a second warning, and the first newline after it must be the last character of
        // stderr. Without a newline, npos + 1 is 0 and that check fails as well.
        std::size_t warning = r.err.find("WARNING:  This is PGP 2.x data");
        EXPECT_NE(warning, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("WARNING:  This is PGP 2.x data", warning + 1), std::string::npos);
        EXPECT_EQ(r.err.find('\n', warning) + 1, r.err.size()) << "one line, the last";
        // Newline minus start is the warning's length without its line end, so it still fits on a
        // line of 80 columns.
        EXPECT_LE(r.err.find('\n', warning) - warning, 79U) << r.err;
        const std::string genuine = read_text(pgp2_fixture(std::string("listings/") + c.listing +
                                                           ".stderr"));
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'),
                  std::count(genuine.begin(), genuine.end(), '\n'))
            << r.err;
        EXPECT_EQ(r.err.find("gpg:"), std::string::npos) << r.err;
    }
}

TEST_F(Pgp2Listings, SignaturesInRingOrder) {
    PgpRun r = pgp({"-kvv", "joss", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    // The empty first entry is the newline before the header. Joss's key has two user IDs: three
    // signatures follow the first, which shares the key's line, and one follows the second, which
    // has a line of its own.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{
                             "",
                             "Key ring: 'pubring.pgp', looking for user ID \"joss\".",
                             "Type Bits/KeyID    Date       User ID",
                             "pub   768/0A6FF8E5 2026/12/21 Joss Ferreira <joss@example.net>",
                             "sig       77B97B39             Maren Holt <maren@example.org>",
                             "sig       24D9D0B5             Odile Brun",
                             "sig       0A6FF8E5             Joss Ferreira <joss@example.net>",
                             "                              Joss Ferreira <jf@example.com>",
                             "sig       0A6FF8E5             Joss Ferreira <joss@example.net>",
                             "1 matching key found.",
                         }));
}

TEST_F(Pgp2Listings, SearchesAndExitCodes) {
    // The exit code depends on the matches: "example" is in the user IDs of Maren, Joss and Piet
    // and gives 1, "nobody" is in none and gives 67.
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::vector<std::string> body;  // the lines after the header
    } cases[] = {
        // Only the second user ID matches: it is on the key line.
        {{"-kv", "jf@", "pubring.pgp"},
         0,
         {"pub   768/0A6FF8E5 2026/12/21 Joss Ferreira <jf@example.com>",
          "1 matching key found."}},
        {{"-kv", "0x77b9"},
         0,
         {"pub  1024/77B97B39 2026/12/21 Maren Holt <maren@example.org>", "1 matching key found."}},
        {{"-kv", "example"}, 1, {}},
        {{"-kv", "nobody"}, 67, {"0 matching keys found."}},
        // The disabled key keeps its mark in -kv, not in -kc.
        {{"-kvc", "piet"},
         0,
         {"pub-  768/CDDEE971 2026/12/21 Piet Kramer <piet@example.com>",
          "            Key fingerprint = 1D 34 8B 68 C1 A4 6E C0  D9 FB EB A5 B6 5A CA 28",
          "1 matching key found."}},
        {{"-kc", "piet"},
         0,
         {"pub   768/CDDEE971 2026/12/21 Piet Kramer <piet@example.com>",
          "sig!      CDDEE971 2026/12/21  Piet Kramer <piet@example.com>", ""}},
    };
    for (const auto& c : cases) {
        PgpRun r = pgp(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args[1];
        std::vector<std::string> lines = r.lines();
        // The body starts at the fourth line, so lines.begin() + 3 needs at least three lines to
        // be valid. For a case with an empty body, only the exit code and this minimum are
        // checked.
        ASSERT_GE(lines.size(), 3u) << c.args[1];
        if (c.body.empty()) continue;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.body) << c.args[1];
    }
}

TEST_F(Pgp2Listings, WithoutTheSecretRing) {
    std::remove((home + "/secring.pgp").c_str());
    PgpRun r = pgp({"-kc"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\nCan't open secret key ring file '" + home + "/secring.pgp'\n"),
              std::string::npos)
        << r.out;
    // Without the secret key, Maren's key has no '*'.
    EXPECT_NE(r.out.find("\n  77B97B39 ultimate  complete  Maren Holt"), std::string::npos);
    // Failing to open the secret ring must not create one.
    EXPECT_FALSE(exists(home + "/secring.pgp"));
}

}  // namespace
}  // namespace pgp_test
