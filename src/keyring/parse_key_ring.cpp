// The parse: the four passes in their fixed order, then the index of each
// key's entries.

#include <algorithm>
#include <unordered_map>

#include "keyring/key_ring.hpp"
#include "keyring/listing_passes.hpp"

namespace keyring {
namespace {

// The index: where each key's fingerprint, trust entry and signatures stand.
void link_keys(KeyRing& ring) {
    std::unordered_map<std::string_view, int> fingerprint, trust;
    std::unordered_map<std::string_view, std::vector<int>> signatures;
    fingerprint.reserve(ring.fingerprint_list.size());
    trust.reserve(ring.key_list.size() + 1);
    signatures.reserve(ring.key_list.size() + 1);
    for (std::size_t i = 0; i < ring.fingerprint_list.size(); ++i)
        fingerprint.emplace(ring.fingerprint_list[i].key_id.view(), static_cast<int>(i));
    for (std::size_t i = 0; i < ring.trust_list.size(); ++i)
        trust.emplace(ring.trust_list[i].key_id.view(), static_cast<int>(i));
    for (std::size_t i = 0; i < ring.signature_list.size(); ++i)
        signatures[ring.signature_list[i].key_id.view()].push_back(static_cast<int>(i));

    ring.links.clear();
    ring.links.reserve(ring.key_list.size());
    ring.signatures_by_key.clear();
    for (const KeyEntry& key : ring.key_list) {
        KeyLinks l;
        if (const auto f = fingerprint.find(key.key_id.view()); f != fingerprint.end())
            l.fingerprint = f->second;
        if (const auto t = trust.find(key.key_id.view()); t != trust.end()) l.trust = t->second;
        l.first_signature = static_cast<int>(ring.signatures_by_key.size());
        if (const auto s = signatures.find(key.key_id.view()); s != signatures.end()) {
            ring.signatures_by_key.insert(ring.signatures_by_key.end(), s->second.begin(),
                                          s->second.end());
            l.signature_count = static_cast<int>(s->second.size());
        }
        ring.links.push_back(l);
    }
}

}  // namespace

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
    link_keys(ring);
    return ring;
}

}  // namespace keyring
