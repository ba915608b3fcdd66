/*
 * Picks the column layout by a case-sensitive search for "User".
 */
#include "keyring/listing_layout.hpp"

namespace keyring {

ListingLayout choose_listing_layout(std::string_view text) {
    // In a four-character cut from column 30, a "User" starting at 31 leaves " Use": long layout.
    return text.find("User") != std::string_view::npos ? short_layout : long_layout;
}

}  // namespace keyring
