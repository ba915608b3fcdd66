/*
 * Cuts key ring texts by characters and turns them into screen cells. With UTF-8, characters are
 * counted by the bytes that start them, so that a cut falls between two characters; otherwise each
 * byte is one character.
 */
#include "keys/shown_text.hpp"

#include "codec/text_codec.hpp"

namespace keys {
namespace {

// Bytes after the first of a UTF-8 sequence have the form 10xxxxxx.
bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of a UTF-8 sequence that starts with `lead` (1 for any
// byte that starts none).
std::size_t sequence_length(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

// The text without a last character whose bytes were cut off.
std::string_view without_split_end(std::string_view text) {
    // Steps back over the trailing continuation bytes to the lead byte and compares the length it
    // promises with what is there. For E2 82 the lead promises 3 bytes but 2 remain, so both are
    // dropped.
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 4 && continues_character(text[start - 1]))
        --start;
    // The text is empty or has no lead byte to judge by, so it stays as it is.
    if (start == 0) return text;
    const std::size_t lead = start - 1;
    if (sequence_length(text[lead]) > text.size() - lead) return text.substr(0, lead);
    return text;
}

}  // namespace

std::string shown_cells(std::string_view text, bool utf8) {
    std::string cells;
    if (!utf8) return std::string(text);
    cells.reserve(text.size());
    codec::decode_line(without_split_end(text), codec::TextEncoding::utf8, cells);
    return cells;
}

std::string_view first_characters(std::string_view text, std::size_t characters, bool utf8) {
    if (!utf8) return text.substr(0, characters);
    std::size_t end = 0;
    for (std::size_t n = 0; end < text.size(); ++end) {
        if (continues_character(text[end])) continue;
        // Stops at the start of the next character, not right after counting the last one, so that
        // its continuation bytes are kept: one character of C3 A9 61 gives C3 A9.
        if (n == characters) break;
        ++n;
    }
    return text.substr(0, end);
}

std::string_view without_last_character(std::string_view text, bool utf8) {
    if (text.empty()) return text;
    std::size_t end = text.size() - 1;
    if (utf8)
        while (end > 0 && continues_character(text[end]))
            --end;
    return text.substr(0, end);
}

}  // namespace keys
