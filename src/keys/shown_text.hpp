#pragma once
// Texts of the key ring as the screen shows them. The key ring keeps its
// listings' bytes (they go back to PGP on its command line); when the
// listings were UTF-8 each character is one CP437 cell on the screen (a
// character CP437 lacks shows as the replacement mark), otherwise each byte
// is its own cell. Lengths and cuts on the screen count these cells.

#include <cstddef>
#include <string>
#include <string_view>

namespace keys {

// The screen cells of a text of the key ring. A character that a cut at a
// capacity split at the end of the text is left out.
std::string shown_cells(std::string_view text, bool utf8);

// The first `characters` characters of a text, as bytes.
std::string_view first_characters(std::string_view text, std::size_t characters, bool utf8);

// The text without its last character.
std::string_view without_last_character(std::string_view text, bool utf8);

}  // namespace keys
