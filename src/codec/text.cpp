/*
 * Makes copies of text, one without its outer blanks, one in capitals and cut to Text::capacity
 * characters.
 */
#include "codec/text.hpp"

namespace codec {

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
