/*
 * Picks the column layout from a listing's text and cuts fields out of its lines.
 */
#include "keyring/listing_layout.hpp"

#include <cstddef>

namespace keyring {

ListingLayout choose_listing_layout(std::string_view text) {
    return text.find("User") != std::string_view::npos ? short_layout : long_layout;
}

std::string_view cut(std::string_view line, int start, int width) {
    if (width <= 0) return {};
    const std::size_t first = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
    // substr throws when its start lies past the end, but shortens the width itself: columns 11 to
    // 18 of a 14-character line give four characters.
    if (first >= line.size()) return {};
    return line.substr(first, static_cast<std::size_t>(width));
}

}  // namespace keyring
