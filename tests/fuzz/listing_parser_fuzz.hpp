#pragma once
// The key listing parser's fuzz body: arbitrary bytes as PGP's three
// listings must parse without a crash, a leak or an impossible value.
// Shared by the libFuzzer target and the corpus replay of plain builds.
//
// Input: one flag byte, then the listings OUTPUT.1, OUTPUT.2 and OUTPUT.3
// separated by the byte 0x1E. Flag bits: 0 gathering succeeded; 1, 2, 3
// OUTPUT.1, .2, .3 was read (else it is missing); 4 no layout was decided
// before, as at program start (else the long one, or with bit 5 the short
// one); 6 OUTPUT.2 could not be read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keyring/key_ring.hpp"

namespace listing_parser_fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline int run(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    keyring::Listings listings;
    listings.gathered_ok = (flags & 1u) != 0;
    keyring::Listing* parts[] = {&listings.view, &listings.check, &listings.fingerprints};
    for (int n = 1; n <= 3; ++n) {
        const auto end = rest.find('\x1E');
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if ((flags & (1u << n)) == 0) continue;
        parts[n - 1]->state = keyring::Listing::State::read;
        parts[n - 1]->text = std::string(part);
    }
    if ((flags & 0x40u) != 0) listings.check.state = keyring::Listing::State::unreadable;
    keyring::ListingLayout before;
    if ((flags & 0x10u) == 0)
        before = (flags & 0x20u) != 0 ? keyring::short_layout : keyring::long_layout;

    const keyring::KeyRing ring = keyring::parse_key_ring(listings, before);

    check(ring.layout == keyring::short_layout || ring.layout == keyring::long_layout ||
          ring.layout == keyring::ListingLayout{});
    check(ring.long_key_ids == (ring.layout == keyring::long_layout));
    check(ring.missing_header_lines >= 0 && ring.missing_header_lines <= 6);
    check(ring.longest_name >= 0 && ring.longest_name <= 80);
    std::int32_t number = 1;
    for (const keyring::KeyEntry& e : ring.key_list) {
        check(e.number == number);
        check(!e.user_id.empty());
        // The index finds what a walk of the lists finds.
        const keyring::KeyDetails d = keyring::details_of(ring, number);
        check(d.fingerprint == keyring::find_fingerprint(ring, e.key_id));
        check(d.trust == keyring::find_trust(ring, e.key_id));
        check(d.signatures == keyring::signatures_of(ring, e.key_id));
        check(d.fingerprint == nullptr || d.fingerprint->key_id == e.key_id);
        check(d.trust == nullptr || d.trust->key_id == e.key_id);
        for (const keyring::SignatureEntry* s : d.signatures)
            check(s->key_id == e.key_id);
        ++number;
    }
    check(keyring::key_count(ring) >= 0 &&
          keyring::key_count(ring) <= static_cast<int>(ring.key_list.size()));
    if (!listings.gathered_ok) {
        check(ring.key_list.size() == 1 && ring.fingerprint_list.size() == 1 &&
              ring.trust_list.size() == 1 && ring.signature_list.size() == 1);
        check(keyring::key_count(ring) == 0);
    }
    return 0;
}

}  // namespace listing_parser_fuzz
