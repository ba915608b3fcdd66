#pragma once
// Reads PGP's three key listings into the four key lists: fingerprints from
// OUTPUT.3, keys from OUTPUT.1, and trust lines and signatures from two
// passes over OUTPUT.2. Fields are cut at the fixed columns of the layout
// that the first pass decides.

#include <cstdint>
#include <string_view>

namespace keyring {

// Sets up the four lists, runs the four passes in their fixed order, then
// wipes the listing files. When gathering failed (`gathered_ok` false) every
// list holds its placeholder entry.
void parse_key_listings(bool gathered_ok);
// Clears the four lists.
void free_key_lists();

// The passes. Each appends its list's placeholder when gathering failed or
// its listing is missing; a listing that exists but does not open leaves
// the list empty.
void parse_fingerprints(bool gathered_ok);  // decides the layout
void parse_keys(bool gathered_ok);
void parse_trust(bool gathered_ok);
void parse_signatures(bool gathered_ok);

// The length of the longest name among the key lines of the key view
// listing, a name being the user ID before its first "<", trimmed.
std::int16_t& longest_name();

// True for an empty text or one of blanks only.
bool is_blank(std::string_view text);

}  // namespace keyring
