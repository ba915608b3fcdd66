/*
 * Checks how command-line arguments are told apart as a request for help, for the version or for
 * neither, and what those two texts say. The argument tests run in an empty directory of their
 * own, because info_request gives way to a file or folder that has the option's name. The text
 * tests look at fixed strings and need no fixture.
 */
#include "app/help_and_version.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

using app::InfoRequest;

// Runs the test in a directory of its own, so that files of the option's
// names can be put there.
class InfoRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    // Leaves dir before the fixture's destructor removes it, so that the next test starts in a
    // directory that exists.
    void TearDown() override { std::filesystem::current_path(old_dir_); }
    velkor_test::TempDir dir;

  private:
    std::filesystem::path old_dir_;
};

TEST_F(InfoRequestTest, ASingleOptionAsksForHelpOrTheVersion) {
    struct Case {
        std::vector<std::string> args;
        InfoRequest expected;
    };
    const Case cases[] = {
        {{"--help"}, InfoRequest::help},
        {{"-h"}, InfoRequest::help},
        {{"--version"}, InfoRequest::version},
        {{}, InfoRequest::none},
        {{"letter.asc"}, InfoRequest::none},
        {{"crc"}, InfoRequest::none},
        {{"-H"}, InfoRequest::none},
        {{"--HELP"}, InfoRequest::none},
        {{"--vers"}, InfoRequest::none},
        {{"-v"}, InfoRequest::none},
        {{"--help="}, InfoRequest::none},
        // Two or more arguments start the menu, whatever they are.
        {{"--help", "--help"}, InfoRequest::none},
        {{"--version", "x"}, InfoRequest::none},
    };
    for (const Case& c : cases) {
        // The count is printed too, since one and two arguments can begin with the same word.
        EXPECT_EQ(app::info_request(c.args), c.expected)
            << (c.args.empty() ? "(none)" : c.args[0]) << " of " << c.args.size();
    }
}

TEST_F(InfoRequestTest, AFileOfThatNameIsDecryptedInstead) {
    for (const char* name : {"--help", "-h", "--version"}) {
        // Checked before the file exists, so that the none below can only come from the file.
        ASSERT_NE(app::info_request({name}), InfoRequest::none) << name;
        dir.write(name, "-----BEGIN PGP MESSAGE-----\n");
        EXPECT_EQ(app::info_request({name}), InfoRequest::none) << name;
    }
    // A folder of that name counts too: it is what the user named.
    std::filesystem::remove(dir / "-h");
    // The file had to go first: a directory cannot be made where a regular file has the name.
    dir.make_dir("-h");
    EXPECT_EQ(app::info_request({"-h"}), InfoRequest::none);
}

TEST(HelpText, FitsTheTerminalAndNamesWhatAUserNeeds) {
    const std::string help = app::help_text();
    std::istringstream lines(help);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // getline drops the line end, so 79 counts visible characters and leaves the last of 80
        // columns free.
        EXPECT_LE(line.size(), 79U) << line;
    }
    // One screen of 25 rows with the prompt left on it.
    EXPECT_LE(count, 24);
    // rfind from position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(help.rfind("Usage: velkor ", 0), 0U);
    for (const char* piece :
         {"velkor FILE", "velkor crc", "--help", "-h", "--version", "PGPPATH", "PATH", "config.txt",
          "MyName", "VelkorKeyFile", "VelkorEditor", "VelkorMessageDir",
          "A file called --help, -h or --version in the current directory is\ndecrypted"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
}

TEST(VersionText, NamesTheRelease) {
    EXPECT_EQ(app::release(), "3.2a");
    EXPECT_EQ(app::version_text(), "Velkor 3.2a - an interactive front end for PGP 2.x\n");
}

}  // namespace
