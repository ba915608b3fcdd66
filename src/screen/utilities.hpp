#pragma once
// Small text and file utilities.

#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace screen {

// True when the path names an existing file or directory, or a wildcard
// pattern that matches anything. Nothing is opened.
bool file_exists(std::string_view path);

// Removes the blanks (character 32) at both ends; tabs and the rest stay.
std::string trimmed(std::string_view text);
template <std::size_t N>
void trim_blanks(platform::FixedText<N>& text) {
    text = trimmed(text.view());
}
inline void trim_blanks(std::string& text) {
    text = trimmed(text);
}

// A copy with the letters a to z turned into capitals; nothing else changes.
platform::Text upper_case(std::string_view text);

}  // namespace screen
