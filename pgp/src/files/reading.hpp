// Reading the files pgp is given.
#pragma once

#include <optional>
#include <string>

namespace pgp26 {

// The whole file, or std::nullopt when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// True when the file looks like text (no NUL and no control characters
// other than those of ordinary text in its first 4096 bytes).
bool is_text_file(const std::string& path);

}  // namespace pgp26
