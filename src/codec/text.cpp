#include "codec/text.hpp"

namespace codec {

std::string_view trimmed_view(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string trimmed(std::string_view text) {
    return std::string(trimmed_view(text));
}

Text upper_case(std::string_view text) {
    std::string s(text.substr(0, Text::capacity));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return Text(s);
}

}  // namespace codec
