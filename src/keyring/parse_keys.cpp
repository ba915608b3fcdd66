// The key pass over OUTPUT.1, the key view listing.

#include <memory>
#include <string>

#include "keyring/key_lists.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "keyring/listing_pass.hpp"
#include "screen/utilities.hpp"

namespace keyring {
namespace {

constexpr std::string_view no_address = "cannot determine e-mail address...";

void append_placeholder() {
    list_append(key_list(), std::make_unique<KeyEntry>(1, "", "Key ring error", ""));
}

// The address of a key line: the text right after the line's first "<"
// (from column 1 when there is none), as long as the position of the
// line's first ">", with the first ">" in it taken out. On a line that
// ends with the ">" of its user ID this is the address between the
// brackets; on a line without ">" it is empty.
std::string address_of(std::string_view line) {
    const auto open = line.find('<');
    const auto close = line.find('>');
    const std::size_t from = open == std::string_view::npos ? 0 : open + 1;
    const std::size_t length = close == std::string_view::npos ? 0 : close + 1;
    std::string address(cut(line, static_cast<int>(from + 1), static_cast<int>(length)));
    const auto bracket = address.find('>');
    if (bracket != std::string::npos) address.erase(bracket, 1);
    return address;
}

// What stands for a user ID that the listing left blank: the key ID in the
// form that PGP takes as a user ID, so that the key can still be chosen.
std::string stand_in_user_id(std::string_view key_id) {
    const std::string id = screen::trimmed(key_id);
    if (id.empty()) return "(no user ID listed)";
    return "0x" + id;
}

}  // namespace

std::int16_t& longest_name() {
    static std::int16_t instance = 0;
    return instance;
}

void parse_keys(bool gathered_ok) {
    longest_name() = 0;
    platform::TextReader reader;
    if (!open_listing(reader, gathered_ok, 1, append_placeholder)) return;
    read_header_lines(reader);
    const ListingLayout& layout = listing_layout();
    std::int32_t number = 1;
    while (!reader.eof()) {
        const std::string line = reader.read_line();
        if (!is_key_line(line)) continue;
        const std::string_view key_id = cut(line, layout.view_key_id);
        std::string user_id = screen::trimmed(cut(line, layout.view_user_id));
        std::string email = address_of(line);
        if (user_id.empty()) {
            email = no_address;
            user_id = stand_in_user_id(key_id);
        }
        const std::string name = screen::trimmed(before_first(user_id, '<'));
        if (name.size() > static_cast<std::size_t>(longest_name()))
            longest_name() = static_cast<std::int16_t>(name.size());
        list_append(key_list(), std::make_unique<KeyEntry>(number, key_id, user_id, email));
        ++number;
    }
}

}  // namespace keyring
