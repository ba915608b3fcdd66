#pragma once
// The four passes of the parse, each over one listing into its list of the
// key ring, and what they share: how a listing is opened, how its header
// lines are passed over, and the small text tests.

#include <string_view>

#include "keyring/key_ring.hpp"
#include "platform/text_lines.hpp"

namespace keyring {

// Each pass appends its list's placeholder when gathering failed or its
// listing is missing; a listing that could not be read leaves it empty.
void parse_fingerprints(const Listing& listing, bool gathered_ok,
                        KeyRing& ring);  // decides the layout
void parse_keys(const Listing& listing, bool gathered_ok, KeyRing& ring);
void parse_trust(const Listing& listing, bool gathered_ok, KeyRing& ring);
void parse_signatures(const Listing& listing, bool gathered_ok, KeyRing& ring);

// True when the pass has lines to read: the listing was read and gathering
// succeeded. Otherwise `append_placeholder` has been called when the
// placeholder is due (gathering failed, or the listing is missing).
template <class AppendPlaceholder>
bool listing_to_read(const Listing& listing, bool gathered_ok,
                     AppendPlaceholder append_placeholder) {
    if (!gathered_ok || listing.state == Listing::State::missing) {
        append_placeholder();
        return false;
    }
    return listing.state == Listing::State::read;
}

// Reads the first three lines of a key view listing; each one missing is
// counted in the ring's missing_header_lines. Returns the third line (empty
// when it was missing).
std::string_view read_header_lines(platform::TextLines& lines, KeyRing& ring);

// Reads lines up to the first one that contains "KeyID", or to the end.
void skip_to_check_header(platform::TextLines& lines);

// True when the line holds "pub" or "sec" anywhere (case matters).
bool is_key_line(std::string_view line);

// The text before the first occurrence of c; empty when c does not occur.
std::string_view before_first(std::string_view text, char c);

}  // namespace keyring
