// "Enter public key filename: " on a PGP 2.x ring (gpg1): the recipient's
// and the signer's keys from key files PGP 2.6.3i extracted, for this run
// only.
#include <gtest/gtest.h>

#include <cstdio>

#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

TEST(Pgp2KeyFileQuestion, RecipientAndSignerFromKeyFiles) {
    TempDir dir;
    std::string home = pgp2_home_copy(dir);
    const std::string letter = "Dear Maren,\nsee you on Tuesday.\n";
    write_text(home + "/letter.txt", letter);
    write_text(home + "/maren.asc", read_text(pgp2_fixture("keys/maren.asc")));
    PgpRun signed_run = run_pgp(home, {"+batchmode", "-sa", "letter.txt", "-z", "maren pass"});
    ASSERT_EQ(signed_run.exit_code, 0) << signed_run.out << signed_run.err;

    // A ring without Maren's public key: Odile's alone.
    const std::string full_ring = read_text(home + "/pubring.pgp");
    std::remove((home + "/pubring.pgp").c_str());
    write_text(home + "/odile.asc", read_text(pgp2_fixture("keys/odile.asc")));
    PgpRun added = run_pgp(home, {"+batchmode", "-ka", "odile.asc", "pubring.pgp"});
    ASSERT_EQ(added.exit_code, 0) << added.out << added.err;
    const std::string ring = read_text(home + "/pubring.pgp");

    PtyRun check = run_pgp_on_pty(home, {"letter.txt.asc", "-o", "back.txt"},
                                  {{"Enter public key filename: ", "maren.asc\r"}});
    ASSERT_FALSE(check.timed_out) << check.output;
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_TRUE(contains(check.output, "Good signature from user \"Maren Holt <maren@example.org>\"."))
        << check.output;
    EXPECT_EQ(read_text(home + "/back.txt"), letter);

    PtyRun made = run_pgp_on_pty(home, {"-e", "letter.txt", "maren"},
                                 {{"Enter public key filename: ", "maren.asc\r"},
                                  {"(y/N)? ", "y\r"}});
    ASSERT_FALSE(made.timed_out) << made.output;
    EXPECT_EQ(made.exit_code, 0) << made.output;
    EXPECT_EQ(read_text(home + "/pubring.pgp"), ring);

    // Maren (her own ring back) reads it.
    write_text(home + "/pubring.pgp", full_ring);
    PgpRun back = run_pgp(home, {"-z", "maren pass", "letter.txt.pgp", "-o", "again.txt"});
    EXPECT_EQ(back.exit_code, 0) << back.out << back.err;
    EXPECT_EQ(read_text(home + "/again.txt"), letter);
}

}  // namespace
}  // namespace pgp_test
