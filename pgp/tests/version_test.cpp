// `pgp --version` names pgp and the gpg that does the work; `pgp -h` keeps
// PGP's own usage summary.
#include <gtest/gtest.h>

#include "bridge/process.hpp"
#include "support.hpp"

namespace {

using pgp_test::run_pgp;

TEST(Version, NamesPgpAndTheGpgItRuns) {
    pgp_test::TempDir home;
    pgp26::ChildRun gpg;
    gpg.argv = {"gpg", "--version"};
    const std::string gpg_out = pgp26::run_child(gpg).out;
    const std::string gpg_line = gpg_out.substr(0, gpg_out.find('\n'));
    ASSERT_NE(gpg_line.find("GnuPG"), std::string::npos);

    const pgp_test::PgpRun run = run_pgp(home.path(), {"--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "Velkor pgp 1.0 - the PGP 2.6.3 command line, carried out by GnuPG.\n" +
                           gpg_line + "\n");
    // Nothing else: no banner, no word about a missing configuration.
    EXPECT_EQ(run.err, "");
}

TEST(Version, SaysWhenGpgCannotBeRun) {
    pgp_test::TempDir home;
    const pgp_test::PgpRun run =
        run_pgp(home.path(), {"--version"}, "", "", {{"PATH", home.path()}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("\ngpg: cannot be run\n"), std::string::npos) << run.out;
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

}  // namespace
