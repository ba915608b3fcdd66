// Find in the key browser, in a real terminal, on a ring of 1,000 keys made
// by the bench ring generator and listed by our pgp: part of a user's e-mail
// address typed after "/" brings that user's key into the details panel;
// Enter keeps it and puts the bottom line back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

class FindKey : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string tool = e2e::build_path("bench/make_ring_keys");
        if (!fs::exists(tool))
            GTEST_SKIP() << "this build has no bench ring generator (benchmarks off); the plain "
                            "build runs this test";
        const auto made = velkor_test::output_of(
            {"/usr/bin/env", "MAKE_RING_KEYS=" + tool,
             std::string(VELKOR_SOURCE_DIR) + "/bench/make-ring.sh", "1000", home().string()});
        ASSERT_TRUE(made) << "the ring of 1,000 keys could not be made";
    }
    void TearDown() override {
        if (fs::exists(home()))
            e2e::run({"gpgconf", "--homedir", home().string(), "--kill", "all"});
    }
    fs::path home() const { return t.dir() / "ring1000"; }

    TmuxTerminal t;
};

TEST_F(FindKey, PartOfAnAddressFindsTheUserAmongAThousandKeys) {
    const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
    ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")},
                         {{"PGPPATH", home().string()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}}}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 40000, 36)) << t.capture().text();
    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(9, "UserID: User 0001", 10000, 8)) << t.capture().text();

    t.send_text("/");
    ASSERT_TRUE(t.wait_for_text(25, "Find: ", 5000, 1)) << t.capture().text();
    t.send_text("SER0777@EXAMPLE");
    ASSERT_TRUE(t.wait_for_text(25, "Find: SER0777@EXAMPLE", 5000, 1)) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(9, "UserID: User 0777", 5000, 8)) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(10, "E-mail: user0777@example.org", 5000, 8));
    // The list's highlighted entry is that user.
    EXPECT_TRUE(t.wait_for([](const e2e::Screen& s) {
        for (int row = 2; row <= 6; ++row)
            if (s.row_text(row).find("User 0777") != std::string::npos && s.at(3, row).bg == 4)
                return true;
        return false;
    })) << t.capture().text();

    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(25, "Spacebar to checkmark UserID")) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(9, "UserID: User 0777", 5000, 8));

    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 10000, 36)) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

}  // namespace
