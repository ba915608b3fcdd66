// The trust pass over OUTPUT.2, the key check listing: one entry for every
// line after the header, with the fields of the key lines.

#include <memory>
#include <string>

#include "keyring/key_lists.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "keyring/listing_pass.hpp"
#include "screen/utilities.hpp"

namespace keyring {
namespace {

void append_placeholder() {
    list_append(trust_list(), std::make_unique<TrustEntry>("", "", "", "none"));
}

}  // namespace

void parse_trust(bool gathered_ok) {
    platform::TextReader reader;
    if (!open_listing(reader, gathered_ok, 2, append_placeholder)) return;
    skip_to_check_header(reader);
    const ListingLayout& layout = listing_layout();
    while (!reader.eof()) {
        const std::string line = reader.read_line();
        // The last line of the listing counts as no key line.
        const std::string key_id =
            reader.eof() ? std::string() : screen::trimmed(cut(line, layout.check_key_id));
        std::string trust, validity, user_name;
        if (!key_id.empty()) {
            const std::string_view column = cut(line, layout.check_key_user_id);
            std::string_view name = before_first(column, '<');
            if (name.empty()) name = column.substr(0, 40);
            trust = screen::trimmed(cut(line, layout.check_trust));
            validity = screen::trimmed(cut(line, layout.check_validity));
            user_name = screen::trimmed(name);
        }
        list_append(trust_list(), std::make_unique<TrustEntry>(key_id, trust, validity, user_name));
    }
}

}  // namespace keyring
