#pragma once
// Runs a helper program of a test directly (never through a shell).

#include <optional>
#include <string>
#include <vector>

namespace velkor_test {

// The standard output of the program (argv[0] searched along PATH), or
// nullopt when it could not be started or did not exit with 0. Its
// standard input and error are /dev/null.
std::optional<std::string> output_of(const std::vector<std::string>& argv);

}  // namespace velkor_test
