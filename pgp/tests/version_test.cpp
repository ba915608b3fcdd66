// `pgp --version` names pgp and the gpg and gpg1 that do the work; `pgp -h`
// keeps PGP's own usage summary; and the test runner survives a pgp that ends early.
#include <gtest/gtest.h>

#include "bridge/process.hpp"
#include "support.hpp"

namespace {

using pgp_test::run_pgp;

// The first line of `program --version`, as the test sees it.
std::string first_version_line(const std::string& program) {
    pgp26::ChildRun run;
    run.argv = {program, "--version"};
    const std::string out = pgp26::run_child(run).out;
    return out.substr(0, out.find('\n'));
}

TEST(Version, NamesPgpAndTheGpgsItRuns) {
    pgp_test::TempDir home;
    const std::string gpg = first_version_line("gpg");
    const std::string gpg1 = first_version_line("gpg1");
    ASSERT_NE(gpg.find("GnuPG) 2."), std::string::npos) << gpg;
    ASSERT_NE(gpg1.find("GnuPG) 1.4"), std::string::npos) << gpg1;

    const pgp_test::PgpRun run = run_pgp(home.path(), {"--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "Velkor pgp 1.0 - the PGP 2.6.3 command line, carried out by GnuPG.\n" +
                           gpg + "\ngpg1: " + gpg1 + "\n");
    // Nothing else: no banner, no word about a missing configuration.
    EXPECT_EQ(run.err, "");
}

TEST(Version, SaysWhenGpgCannotBeRun) {
    pgp_test::TempDir home;
    const pgp_test::PgpRun run =
        run_pgp(home.path(), {"--version"}, "", "", {{"PATH", home.path()}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("\ngpg: cannot be run\ngpg1: cannot be run\n"), std::string::npos)
        << run.out;
}

TEST(Version, DashHKeepsPgpsUsageSummary) {
    pgp_test::TempDir home;
    for (const char* option : {"-h", "-?"}) {
        const pgp_test::PgpRun run = run_pgp(home.path(), {option});
        EXPECT_EQ(run.exit_code, 5) << option;
        EXPECT_NE(run.err.find("Usage summary:"), std::string::npos) << option;
        EXPECT_NE(run.err.find("pgp -e textfile her_userid"), std::string::npos) << option;
        EXPECT_EQ(run.out.find("Velkor pgp 1.0 - the PGP 2.6.3"), std::string::npos) << option;
    }
}

// The test runner itself: pgp that ends before reading the answers it was
// given (here more than a pipe holds) leaves the test to go on, with pgp's
// exit code, instead of ending it by SIGPIPE.
TEST(TestRunner, InputPgpLeavesUnreadEndsNoTest) {
    pgp_test::TempDir home;
    const pgp_test::PgpRun run = run_pgp(home.path(), {"--version"}, std::string(1 << 20, 'y'));
    EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
