// The fingerprint pass over OUTPUT.3, the key view listing with
// fingerprints. It decides the layout for all three listings.

#include <memory>

#include "keyring/key_lists.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "keyring/listing_pass.hpp"

namespace keyring {
namespace {

void append_placeholder() {
    list_append(fingerprint_list(), std::make_unique<FingerprintEntry>("", ""));
}

}  // namespace

void parse_fingerprints(bool gathered_ok) {
    platform::TextReader reader;
    if (!open_listing(reader, gathered_ok, 3, append_placeholder)) return;
    // The header names its last column "User ID"; where it starts tells the
    // width of the key IDs.
    choose_listing_layout(cut(read_header_lines(reader), 30, 4));
    const ListingLayout& layout = listing_layout();
    while (!reader.eof()) {
        const std::string line = reader.read_line();
        if (!is_key_line(line)) continue;
        // The line after a key line holds its fingerprint, whatever it is.
        const std::string next = reader.read_line();
        list_append(fingerprint_list(),
                    std::make_unique<FingerprintEntry>(cut(line, layout.fingerprint_key_id),
                                                       cut(next, layout.fingerprint)));
    }
}

}  // namespace keyring
