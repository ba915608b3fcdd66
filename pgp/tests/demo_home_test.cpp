// scripts/make-demo-home.sh makes a home whose ring Velkor can show at once.
#include <gtest/gtest.h>

#include "bridge/process.hpp"
#include "support.hpp"

namespace pgp_test {
namespace {

// Runs the script as a child process, then checks its result through pgp itself: the key listing,
// the trust table and the config file.
TEST(DemoHome, HasTheRingVelkorShows) {
    TempDir dir;
    std::string home = dir / "demo";
    pgp26::ChildRun run;
    run.argv = {std::string(PGP_SOURCE_DIR) + "/scripts/make-demo-home.sh", "--fresh", home};
    pgp26::ChildResult made = pgp26::run_child(run);
    // Without a home the rest means nothing, so the test stops here and shows the script's stderr.
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_EQ(made.out, home + "\n");  // the path, and nothing else, on stdout

    PgpRun r = run_pgp(home, {"-kv", "*", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, " Demo User <demo@velkor.example>\n"));
    EXPECT_TRUE(contains(r.out, "*** KEY REVOKED ***"));
    // The '-' in the mark column belongs to a disabled key.
    EXPECT_TRUE(contains(r.out, "pub- "));
    EXPECT_TRUE(contains(r.out, "6 matching keys found."));
    EXPECT_TRUE(contains(read_text(home + "/config.txt"), "MyName = \"Demo User\""));

    PgpRun kc = run_pgp(home, {"-kc", "*", "pubring.pgp"});
    EXPECT_TRUE(contains(kc.out, " ultimate  complete  Demo User <demo@velkor.example>\n"));
    EXPECT_TRUE(contains(kc.out, "(Unknown signator, can't be checked)"));
    // Trust and validity are padded to nine characters plus a blank, so "unknown" is followed by
    // three blanks and "complete" by two.
    for (const char* word :
         {" complete  complete ", " marginal  complete ", " untrusted ", " unknown   complete "})
        EXPECT_TRUE(contains(kc.out, word)) << word;

    // A second run keeps the home as it is.
    pgp26::ChildRun again;
    // No --fresh this time, so the existing home must survive: the listing below has to equal the
    // first one exactly.
    again.argv = {std::string(PGP_SOURCE_DIR) + "/scripts/make-demo-home.sh", home};
    EXPECT_EQ(pgp26::run_child(again).exit_code, 0);
    EXPECT_EQ(run_pgp(home, {"-kv", "*", "pubring.pgp"}).out, r.out);
    kill_agent(home);
}

}  // namespace
}  // namespace pgp_test
