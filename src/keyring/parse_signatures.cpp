// The signature pass over OUTPUT.2, the key check listing: the signature
// lines of its trust table under each key line, filed under that key's ID
// and the user ID they certify (the key's first, or the further user ID
// whose line came last).

#include <string>

#include "codec/text.hpp"
#include "keyring/listing_passes.hpp"

namespace keyring {
namespace {

// Columns 3 and 4 of a check listing line: two blanks on every line that
// is no key line.
bool is_indented(std::string_view line, const ListingLayout& layout) {
    return cut(line, layout.check_key_id.start, 2) == "  ";
}

}  // namespace

void parse_signatures(const Listing& listing, bool gathered_ok, KeyRing& ring) {
    auto& list = ring.signature_list;
    if (!listing_to_read(listing, gathered_ok, [&] { list.push_back({}); })) return;
    codec::TextLines lines(listing.text);
    skip_to_trust_table(lines);
    const ListingLayout& layout = ring.layout;
    // A line read ahead that turned out to start the next key.
    std::string_view pending;
    while (!lines.eof()) {
        const std::string_view line = pending.empty() ? lines.read_line() : pending;
        if (is_indented(line, layout)) continue;
        const std::string_view key_id = codec::trimmed_view(cut(line, layout.check_key_id));
        std::string_view user_id;  // empty: the key's first
        bool more;
        do {
            const std::string_view next = lines.read_line();
            more = is_indented(next, layout);
            // A line with a validity word is a key or a further user ID; one
            // with a blank there is a signature of the current key.
            if (cut(next, layout.check_validity.start, 1) != " ") {
                pending = next;
                if (more) user_id = codec::trimmed_view(cut(next, layout.check_further_user_id));
                continue;
            }
            pending = {};
            const std::string_view column = cut(next, layout.check_signer_user_id);
            std::string_view name = before_first(column, '<');
            if (is_blank(name)) name = column.substr(0, 40);
            list.push_back({key_id, codec::trimmed_view(cut(next, layout.check_trust)),
                            codec::trimmed_view(name), user_id});
        } while (more);
    }
}

}  // namespace keyring
