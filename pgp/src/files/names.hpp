// The file name a sender stored in a message, as -p may use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pgp26 {

// Only the stored name's base name (after the last '/'), so that a message
// cannot write outside the current directory. Refused (std::nullopt, with
// refusal saying why, fit to follow "The original file name ") when that is
// empty, "." or "..", or holds a control character.
std::optional<std::string> original_file_name(std::string_view stored, std::string& refusal);

}  // namespace pgp26
