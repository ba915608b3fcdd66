// The key pass over OUTPUT.1, the key view listing.

#include <string>

#include "codec/text.hpp"
#include "keyring/listing_passes.hpp"

namespace keyring {
namespace {

constexpr std::string_view no_address = "cannot determine e-mail address...";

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
    const std::string id = codec::trimmed(key_id);
    if (id.empty()) return "(no user ID listed)";
    return "0x" + id;
}

// PGP marks a disabled key in column 4 of its key line: "-" from 2.6.3 on,
// "@" before.
bool disabled_mark(std::string_view line) {
    return starts_key_line(line) && line.size() > 3 && (line[3] == '-' || line[3] == '@');
}

// A listing's date "YYYY/MM/DD" as the number YYYYMMDD; 0 for anything
// else (PGP leaves the column blank for a key without a date).
std::int32_t date_number(std::string_view text) {
    if (text.size() != 10 || text[4] != '/' || text[7] != '/') return 0;
    std::int32_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// The characters of a text: its bytes, or in UTF-8 the bytes that start a
// character.
std::size_t characters(std::string_view text, bool utf8) {
    if (!utf8) return text.size();
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

void parse_keys(const Listing& listing, bool gathered_ok, KeyRing& ring) {
    ring.longest_name = 0;
    auto& list = ring.key_list;
    const auto placeholder = [&] { list.push_back({1, "", "Key ring error", ""}); };
    if (!listing_to_read(listing, gathered_ok, placeholder)) return;
    codec::TextLines lines(listing.text);
    read_header_lines(lines, ring);
    const ListingLayout& layout = ring.layout;
    std::int32_t number = 1;
    while (!lines.eof()) {
        const std::string_view line = lines.read_line();
        if (!starts_key_line(line)) continue;
        const std::string_view key_id = cut(line, layout.view_key_id);
        // A revoked key's key line shows the revocation where the user ID
        // stands; the user ID is on the next line, in the same column.
        std::string_view user_id_line = line;
        const bool revoked = is_revoked_key_line(line, layout);
        if (revoked && !lines.eof() && !starts_key_line(lines.peek_line()))
            user_id_line = lines.read_line();
        std::string user_id = codec::trimmed(cut(user_id_line, layout.view_user_id));
        std::string email = address_of(user_id_line);
        if (user_id.empty()) {
            email = no_address;
            user_id = stand_in_user_id(key_id);
        }
        const std::string name = codec::trimmed(before_first(user_id, '<'));
        const std::size_t length = characters(name, ring.utf8_listings);
        if (length > static_cast<std::size_t>(ring.longest_name))
            ring.longest_name = static_cast<int>(length);
        list.push_back({number, key_id, user_id, email, revoked, disabled_mark(line),
                        date_number(cut(line, layout.view_date))});
        ++number;
    }
}

}  // namespace keyring
