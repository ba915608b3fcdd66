#include "keyring/key_ring.hpp"

#include <algorithm>

#include "keyring/listing_passes.hpp"

namespace keyring {

KeyRing parse_key_ring(const Listings& listings, const ListingLayout& layout_before) {
    KeyRing ring;
    // Room for every entry a listing can give (each line of the check
    // listing gives a trust entry), so that no list grows by copying; what
    // is left over is given back at the end.
    const auto lines = [](const Listing& l) -> std::size_t {
        if (l.state != Listing::State::read) return 1;
        return static_cast<std::size_t>(std::count(l.text.begin(), l.text.end(), '\n')) + 1;
    };
    ring.fingerprint_list.reserve(lines(listings.fingerprints) / 2 + 1);
    ring.key_list.reserve(lines(listings.view));
    ring.trust_list.reserve(lines(listings.check));
    ring.signature_list.reserve(lines(listings.check));
    ring.layout = layout_before;
    ring.long_key_ids = layout_before == long_layout;
    // The first pass decides the layout that the other three use.
    parse_fingerprints(listings.fingerprints, listings.gathered_ok, ring);
    parse_keys(listings.view, listings.gathered_ok, ring);
    parse_trust(listings.check, listings.gathered_ok, ring);
    parse_signatures(listings.check, listings.gathered_ok, ring);
    ring.fingerprint_list.shrink_to_fit();
    ring.key_list.shrink_to_fit();
    ring.trust_list.shrink_to_fit();
    ring.signature_list.shrink_to_fit();
    return ring;
}

int key_count(const KeyRing& ring) {
    const auto& keys = ring.key_list;
    if (keys.size() == 1 && keys.front().key_id.empty() && keys.front().user_id == "Key ring error")
        return 0;
    return static_cast<int>(keys.size());
}

const FingerprintEntry* find_fingerprint(const KeyRing& ring, std::string_view key_id) {
    for (const FingerprintEntry& e : ring.fingerprint_list)
        if (e.key_id == key_id) return &e;
    return nullptr;
}

const TrustEntry* find_trust(const KeyRing& ring, std::string_view key_id) {
    for (const TrustEntry& e : ring.trust_list)
        if (e.key_id == key_id) return &e;
    return nullptr;
}

std::vector<const SignatureEntry*> signatures_of(const KeyRing& ring, std::string_view key_id) {
    std::vector<const SignatureEntry*> found;
    for (const SignatureEntry& e : ring.signature_list)
        if (e.key_id == key_id) found.push_back(&e);
    return found;
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view read_header_lines(platform::TextLines& lines, KeyRing& ring) {
    std::string_view line;
    for (int i = 1; i <= 3; ++i) {
        if (lines.eof()) {
            ++ring.missing_header_lines;
            line = {};
        } else {
            line = lines.read_line();
        }
    }
    return line;
}

void skip_to_check_header(platform::TextLines& lines) {
    while (!lines.eof()) {
        if (lines.read_line().find("KeyID") != std::string_view::npos) return;
    }
}

bool is_key_line(std::string_view line) {
    return line.find("pub") != std::string_view::npos || line.find("sec") != std::string_view::npos;
}

std::string_view before_first(std::string_view text, char c) {
    const auto at = text.find(c);
    if (at == std::string_view::npos) return {};
    return text.substr(0, at);
}

}  // namespace keyring
