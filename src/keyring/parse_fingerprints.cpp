// The fingerprint pass over OUTPUT.3, the key view listing with
// fingerprints. It decides the layout for all three listings.

#include "keyring/listing_passes.hpp"

namespace keyring {

void parse_fingerprints(const Listing& listing, bool gathered_ok, KeyRing& ring) {
    auto& list = ring.fingerprint_list;
    if (!listing_to_read(listing, gathered_ok, [&] { list.push_back({}); })) return;
    platform::TextLines lines(listing.text);
    // The header names its last column "User ID"; where it starts tells the
    // width of the key IDs.
    ring.layout = choose_listing_layout(cut(read_header_lines(lines, ring), 30, 4));
    ring.long_key_ids = ring.layout == long_layout;
    const ListingLayout& layout = ring.layout;
    while (!lines.eof()) {
        const std::string_view line = lines.read_line();
        if (!is_key_line(line)) continue;
        // The line after a key line holds its fingerprint, whatever it is.
        const std::string_view next = lines.read_line();
        list.push_back({cut(line, layout.fingerprint_key_id), cut(next, layout.fingerprint)});
    }
}

}  // namespace keyring
