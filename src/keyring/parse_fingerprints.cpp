// The fingerprint pass over OUTPUT.3, the key view listing with
// fingerprints. It decides the layout for all three listings.

#include "codec/text.hpp"
#include "keyring/listing_passes.hpp"

namespace keyring {
namespace {

constexpr std::string_view fingerprint_label = "Key fingerprint =";

// The fingerprint of a fingerprint line: what follows the label, whatever
// column the version of PGP starts it in (2.6.3 one further right than
// 2.6.2 and 2.3a, which end it with a blank). A line without the label
// gives its fingerprint column.
std::string_view fingerprint_of(std::string_view line, const ListingLayout& layout) {
    const auto label = line.find(fingerprint_label);
    if (label != std::string_view::npos)
        return codec::trimmed_view(line.substr(label + fingerprint_label.size()));
    return codec::trimmed_view(cut(line, layout.fingerprint));
}

}  // namespace

void parse_fingerprints(const Listing& listing, bool gathered_ok, KeyRing& ring) {
    auto& list = ring.fingerprint_list;
    if (!listing_to_read(listing, gathered_ok, [&] { list.push_back({}); })) return;
    codec::TextLines lines(listing.text);
    // The header names its last column "User ID"; where it starts tells the
    // width of the key IDs.
    ring.layout = choose_listing_layout(cut(read_header_lines(lines, ring), 30, 4));
    ring.long_key_ids = ring.layout == long_layout;
    const ListingLayout& layout = ring.layout;
    while (!lines.eof()) {
        const std::string_view line = lines.read_line();
        if (!starts_key_line(line)) continue;
        // PGP prints the fingerprint line after the key's first user ID: on
        // the line after the key line, or, for a revoked key, after the user
        // ID line below it. It is the first line with the label before the
        // next key line; without one, the line after the key line stands
        // for it, whatever it holds.
        std::string_view next = lines.read_line();
        const auto labelled = [](std::string_view l) {
            return l.find(fingerprint_label) != std::string_view::npos;
        };
        if (!labelled(next) && (!starts_key_line(next) || is_revoked_key_line(line, layout))) {
            codec::TextLines ahead = lines;
            while (!ahead.eof()) {
                const std::string_view later = ahead.read_line();
                if (labelled(later)) {
                    next = later;
                    lines = ahead;
                    break;
                }
                if (starts_key_line(later)) break;
            }
        }
        list.push_back({cut(line, layout.fingerprint_key_id), fingerprint_of(next, layout)});
    }
}

}  // namespace keyring
