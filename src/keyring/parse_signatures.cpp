// The signature pass over OUTPUT.2, the key check listing: the signature
// lines under each key line, filed under that key's ID.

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
    list_append(signature_list(), std::make_unique<SignatureEntry>("", "", ""));
}

// Columns 3 and 4 of a check listing line: two blanks on every line that
// is no key line.
bool is_indented(std::string_view line) {
    return cut(line, listing_layout().check_key_id.start, 2) == "  ";
}

}  // namespace

void parse_signatures(bool gathered_ok) {
    platform::TextReader reader;
    if (!open_listing(reader, gathered_ok, 2, append_placeholder)) return;
    skip_to_check_header(reader);
    const ListingLayout& layout = listing_layout();
    // A line read ahead that turned out to start the next key.
    std::string pending;
    while (!reader.eof()) {
        const std::string line = pending.empty() ? reader.read_line() : pending;
        if (is_indented(line)) continue;
        const std::string key_id = screen::trimmed(cut(line, layout.check_key_id));
        bool more;
        do {
            const std::string next = reader.read_line();
            more = is_indented(next);
            // A line with a validity word is a key or a further user ID; one
            // with a blank there is a signature of the current key.
            if (cut(next, layout.check_validity.start, 1) != " ") {
                pending = next;
                continue;
            }
            pending.clear();
            const std::string_view column = cut(next, layout.check_signer_user_id);
            std::string_view name = before_first(column, '<');
            if (is_blank(name)) name = column.substr(0, 40);
            list_append(
                signature_list(),
                std::make_unique<SignatureEntry>(
                    key_id, screen::trimmed(cut(next, layout.check_trust)), screen::trimmed(name)));
        } while (more);
    }
}

}  // namespace keyring
