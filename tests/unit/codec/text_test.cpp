/*
 * Checks the fixed-capacity texts: trimming, upper-casing, and moving a text between capacities.
 * The rules on implicit copies are checked at compile time, the cutting done by assign at run
 * time.
 */
#include "codec/text.hpp"

#include <gtest/gtest.h>

#include <type_traits>


namespace {

using namespace codec;

TEST(TextTest, TrimBlanks) {
    struct Case {
        std::string in, out;
    };
    // Only spaces are trimmed, and a tab stops the trimming: " \tx " loses one space at each end
    // and keeps its tab.
    for (const Case& c : {Case{"  A B  ", "A B"}, Case{"   ", ""}, Case{" ", ""}, Case{"", ""},
                          Case{"\tx\t", "\tx\t"}, Case{" \tx ", "\tx"}}) {
        FixedText<20> t(c.in);
        trim_blanks(t);
        EXPECT_EQ(t.view(), c.out) << '[' << c.in << ']';
    }
}

TEST(TextTest, UpperCaseTouchesOnlyAToZ) {
    EXPECT_EQ(upper_case("myName = \"Anna 1.\"").view(), "MYNAME = \"ANNA 1.\"");
    const std::string umlaut = "\x84z";
    EXPECT_EQ(upper_case(umlaut).view(), "\x84Z");
}

// A text goes by itself only into one at least as large; into a smaller
// one only through assign, which tells when it had to cut.
static_assert(std::is_convertible_v<const Text&, PathText>);
static_assert(!std::is_convertible_v<const PathText&, Text>);
// Checked besides convertibility, since an explicit constructor would pass the line above and
// still allow an unnoticed cut.
static_assert(!std::is_constructible_v<Text, const PathText&>);
static_assert(!std::is_assignable_v<Text&, const PathText&>);

TEST(TextTest, ATextGoesIntoASmallerOneOnlyThroughAssign) {
    const PathText long_path(std::string(300, 'p'));
    Text into;
    EXPECT_FALSE(into.assign(long_path));
    // A cut text is filled to its capacity, not left empty.
    EXPECT_EQ(into.size(), Text::capacity);
    const PathText short_path("/home/anna/a.txt");
    EXPECT_TRUE(into.assign(short_path));
    EXPECT_EQ(into, "/home/anna/a.txt");
    const PathText widened = into;
    EXPECT_EQ(widened.view(), "/home/anna/a.txt");
}

}  // namespace
