#pragma once
// Small text helpers that every layer uses: blanks trimmed, letters a to z
// in capitals.

#include <string>
#include <string_view>

#include "codec/fixed_text.hpp"

namespace codec {

// Removes the blanks (character 32) at both ends; tabs and the rest stay.
std::string trimmed(std::string_view text);
// The same as a view into `text`.
inline std::string_view trimmed_view(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
template <std::size_t N>
void trim_blanks(FixedText<N>& text) {
    text = trimmed(text.view());
}
inline void trim_blanks(std::string& text) {
    text = trimmed(text);
}

// A copy with the letters a to z turned into capitals; nothing else changes.
Text upper_case(std::string_view text);

}  // namespace codec
