/*
 * Rebuilds the four shared key lists from the PGP listings in one fixed order, wipes the listings
 * once the last pass is done, and clears the lists again on request.
 */
#include <string_view>

#include "keyring/key_lists.hpp"
#include "keyring/key_lists_dump.hpp"
#include "keyring/listing_files.hpp"
#include "keyring/listing_parser.hpp"

namespace keyring {

void parse_key_listings(bool gathered_ok) {
    list_init(fingerprint_list());
    list_init(key_list());
    list_init(trust_list());
    list_init(signature_list());
    // The first pass decides the layout that the other three use.
    parse_fingerprints(gathered_ok);
    parse_keys(gathered_ok);
    parse_trust(gathered_ok);
    parse_signatures(gathered_ok);
    wipe_listings();
    dump_key_lists_if_asked();
}

void free_key_lists() {
    list_clear(fingerprint_list());
    list_clear(key_list());
    list_clear(trust_list());
    list_clear(signature_list());
}

// Only the space character counts as blank: an empty text is blank, a tab is not.
bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace keyring
