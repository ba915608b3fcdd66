#pragma once
// Where the fields of PGP's key listings stand. PGP prints its listings in
// fixed columns, which shift by the width of the key ID: six hex digits in
// the short layout (PGP 2.3a), eight in the long one (PGP 2.6 and later).
// The layout is decided once per parse from the fingerprint listing's
// header and used for all three listings.

#include <string_view>

namespace keyring {

// A field of a listing line: its first column (1-based) and its width.
struct Field {
    int start = 0;
    int width = 0;
    bool operator==(const Field&) const = default;
};

struct ListingLayout {
    // OUTPUT.1, the key view listing
    Field view_key_id;
    Field view_user_id;
    // OUTPUT.2, the key check listing
    Field check_key_id;
    Field check_trust;
    Field check_validity;
    Field check_key_user_id;     // the user ID of a key line
    Field check_signer_user_id;  // the user ID of a signature line
    Field check_further_user_id;  // the user ID of a further user ID's line
    // OUTPUT.3, the key view listing with fingerprints
    Field fingerprint_key_id;
    Field fingerprint;
    // OUTPUT.1 again: the creation date of a key line (YYYY/MM/DD)
    Field view_date;
    bool operator==(const ListingLayout&) const = default;
};

// Six-character key IDs. The fingerprint is 50 wide, not the 48 of a PGP
// 2.x fingerprint, so that today's 40-digit fingerprints in ten groups of
// four keep their last digits.
inline constexpr ListingLayout short_layout{
    {11, 6}, {30, 80}, {3, 6}, {11, 9}, {22, 9}, {32, 80}, {34, 80}, {33, 80}, {11, 6}, {30, 50},
    {18, 10},
};
// Eight-character key IDs.
inline constexpr ListingLayout long_layout{
    {11, 8}, {31, 80}, {3, 8}, {12, 9}, {22, 9}, {32, 80}, {33, 80}, {33, 80}, {11, 8}, {30, 50},
    {20, 10},
};

// The short layout when the text contains "User", else the long one.
ListingLayout choose_listing_layout(std::string_view text);

// The characters from column `start` on, at most `width` of them: fewer at
// the end of the line, none when the start lies beyond it. A start of 0
// counts as 1.
std::string_view cut(std::string_view line, int start, int width);
inline std::string_view cut(std::string_view line, Field field) {
    return cut(line, field.start, field.width);
}

}  // namespace keyring
