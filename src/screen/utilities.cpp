/*
 * Stateless helpers that build their results as new strings, leaving the caller's text unchanged.
 */
#include "screen/utilities.hpp"

#include "platform/files.hpp"

namespace screen {

bool file_exists(std::string_view path) {
    return platform::path_exists(path);
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // Empty or all-blank text ends here, so `last` below is valid: "  ab " gives 2 and 3, length
    // 2.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

platform::Text upper_case(std::string_view text) {
    // Characters beyond the capacity are dropped.
    std::string s(text.substr(0, platform::Text::capacity));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return platform::Text(s);
}

}  // namespace screen
