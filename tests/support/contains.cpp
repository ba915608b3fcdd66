/*
 * Wraps a plain, case-sensitive substring search in a GoogleTest result; an empty part is found in
 * any text, even an empty one.
 */
#include "support/contains.hpp"

#include <string>

namespace velkor_test {

::testing::AssertionResult contains(std::string_view text, std::string_view part) {
    const bool found = text.find(part) != std::string_view::npos;
    ::testing::AssertionResult result =
        found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    result << (found ? "found " : "did not find ") << ::testing::PrintToString(std::string(part))
           << " in the text searched:\n"
           << text;
    return result;
}

}  // namespace velkor_test
