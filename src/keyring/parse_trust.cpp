// The trust pass over OUTPUT.2, the key check listing: one entry for every
// line after the trust table's header, with the fields of the key lines.

#include <string>

#include "codec/text.hpp"
#include "keyring/listing_passes.hpp"

namespace keyring {

void parse_trust(const Listing& listing, bool gathered_ok, KeyRing& ring) {
    auto& list = ring.trust_list;
    if (!listing_to_read(listing, gathered_ok, [&] { list.push_back({"", "", "", "none"}); }))
        return;
    codec::TextLines lines(listing.text);
    skip_to_trust_table(lines);
    const ListingLayout& layout = ring.layout;
    while (!lines.eof()) {
        const std::string_view line = lines.read_line();
        // The last line counts like any other: PGP ends the table with its
        // last key's line when that key has no signature and no further
        // user ID (a key made by PGP 2.6.2 or 2.3a), and that key keeps
        // its trust and validity.
        const std::string_view key_id = codec::trimmed_view(cut(line, layout.check_key_id));
        if (key_id.empty()) {
            list.emplace_back();
            continue;
        }
        const std::string_view column = cut(line, layout.check_key_user_id);
        std::string_view name = before_first(column, '<');
        if (name.empty()) name = column.substr(0, 40);
        list.push_back({key_id, codec::trimmed_view(cut(line, layout.check_trust)),
                        codec::trimmed_view(cut(line, layout.check_validity)),
                        codec::trimmed_view(name), line.front() == '*'});
    }
}

}  // namespace keyring
