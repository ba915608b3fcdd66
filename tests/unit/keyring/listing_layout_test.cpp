/*
 * Pins how fields are cut from listing lines by column, and the two column tables, short and long,
 * that such cuts rely on. The table is chosen by whether a piece of header text holds the word
 * "User", so a wrong choice or column would shift the text cut out.
 */
#include "keyring/listing_layout.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace keyring;

TEST(ListingLayoutTest, CutTakesColumnsFromStartAtMostWidth) {
    struct Case {
        std::string line;
        int start, width;
        std::string want;
    };
    // Columns count from 1: "pub  1024/" fills columns 1 to 10, so a cut at 11 begins on the key
    // ID's first digit.
    const Case cases[] = {
        {"pub  1024/5A3C19E7 1995", 11, 8, "5A3C19E7"},
        {"pub  1024/5A3C", 11, 8, "5A3C"},  // fewer at the end of the line
        {"pub  1024/", 11, 8, ""},          // the start lies beyond the end
        {"pub", 4, 2, ""},
        {"pub", 3, 2, "b"},
        {"pub", 0, 2, "pu"},  // a start of 0 counts as 1
        {"pub", 1, 0, ""},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cut(c.line, c.start, c.width), c.want) << c.line << " " << c.start;
}

TEST(ListingLayoutTest, TheTwoLayouts) {
    struct Row {
        Field ListingLayout::*field;
        Field want_short, want_long;
    };
    // In the short view a six-digit key ID fills columns 11 to 16, the date 18 to 27, and the user
    // ID starts at 30. Two more digits move the date to 20 and the user ID to 31.
    const Row rows[] = {
        {&ListingLayout::view_key_id, {11, 6}, {11, 8}},
        {&ListingLayout::view_user_id, {30, 80}, {31, 80}},
        {&ListingLayout::check_key_id, {3, 6}, {3, 8}},
        {&ListingLayout::check_trust, {11, 9}, {12, 9}},
        {&ListingLayout::check_validity, {22, 9}, {22, 9}},
        {&ListingLayout::check_key_user_id, {32, 80}, {32, 80}},
        {&ListingLayout::check_signer_user_id, {34, 80}, {33, 80}},
        {&ListingLayout::check_further_user_id, {33, 80}, {33, 80}},
        {&ListingLayout::fingerprint_key_id, {11, 6}, {11, 8}},
        // 50, not 48: a fingerprint of ten groups of four keeps its last digits
        {&ListingLayout::fingerprint, {30, 50}, {30, 50}},
        {&ListingLayout::view_date, {18, 10}, {20, 10}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ((short_layout.*r.field).start, r.want_short.start);
        EXPECT_EQ((short_layout.*r.field).width, r.want_short.width);
        EXPECT_EQ((long_layout.*r.field).start, r.want_long.start);
        EXPECT_EQ((long_layout.*r.field).width, r.want_long.width);
        // Before the first decision every field is 0 wide.
        EXPECT_EQ((ListingLayout{}.*r.field).width, 0);
        EXPECT_EQ(cut("pub  1024/5A3C19E7", ListingLayout{}.*r.field), "");
    }
}

TEST(ListingLayoutTest, ChooseByTheWordUser) {
    EXPECT_EQ(choose_listing_layout("User"), short_layout);
    // With "User" starting at column 31, as in the long header, the four columns from 30 hold "
    // Use".
    EXPECT_EQ(choose_listing_layout(" Use"), long_layout);
    EXPECT_EQ(choose_listing_layout("a User b"), short_layout);
    EXPECT_EQ(choose_listing_layout(""), long_layout);
}

}  // namespace
