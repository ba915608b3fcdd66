/*
 * Checks the small text and file helpers against fixed inputs, with the edge cases of blank
 * trimming, upper-casing and file lookup.
 */
#include "screen/utilities.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace screen;

// Blanks here are spaces alone: a tab stays and also shields what is behind it, so space, tab, x,
// space becomes tab, x.
TEST(UtilitiesTest, TrimBlanks) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"  A B  ", "A B"}, Case{"   ", ""}, Case{" ", ""}, Case{"", ""},
                          Case{"\tx\t", "\tx\t"}, Case{" \tx ", "\tx"}}) {
        platform::FixedText<20> t(c.in);
        trim_blanks(t);
        EXPECT_EQ(t.view(), c.out) << '[' << c.in << ']';
    }
}

TEST(UtilitiesTest, UpperCaseTouchesOnlyAToZ) {
    EXPECT_EQ(upper_case("myName = \"Anna 1.\"").view(), "MYNAME = \"ANNA 1.\"");
    // A byte above 127 must pass through unchanged, while the z after it is still converted.
    const std::string umlaut = "\x84z";
    EXPECT_EQ(upper_case(umlaut).view(), "\x84Z");
}

TEST(UtilitiesTest, FileExists) {
    const auto dir = std::filesystem::temp_directory_path() / "velkor_file_exists";
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "notes.txt") << "x";
    EXPECT_TRUE(file_exists((dir / "notes.txt").string()));
    EXPECT_TRUE(file_exists((dir / "sub").string()));
    // The last path component may be a pattern, which counts as existing when at least one entry
    // matches; a folder counts too.
    EXPECT_TRUE(file_exists((dir / "*.txt").string()));
    EXPECT_FALSE(file_exists((dir / "*.pgp").string()));
    EXPECT_FALSE(file_exists((dir / "missing").string()));
    EXPECT_FALSE(file_exists(""));
    std::filesystem::remove_all(dir);
}

}  // namespace
