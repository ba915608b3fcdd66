#pragma once
// Whether a text holds a part, as a GoogleTest assertion result: either
// way its message shows the part and the whole text searched, so that a
// failing EXPECT_TRUE(contains(...)) or EXPECT_FALSE(contains(...)) says
// what was there.

#include <gtest/gtest.h>

#include <string_view>

namespace velkor_test {

::testing::AssertionResult contains(std::string_view text, std::string_view part);

}  // namespace velkor_test
