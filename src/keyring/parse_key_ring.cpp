// The parse: the four passes in their fixed order, then the index of each
// key's entries.

#include <algorithm>
#include <string>
#include <unordered_map>

#include "keyring/key_ring.hpp"
#include "keyring/listing_passes.hpp"
#include "platform/text_lines.hpp"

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
        fingerprint.try_emplace(ring.fingerprint_list[i].key_id.view(), static_cast<int>(i));
    for (std::size_t i = 0; i < ring.trust_list.size(); ++i)
        trust.try_emplace(ring.trust_list[i].key_id.view(), static_cast<int>(i));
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

// The lines of the check listing's trust table: one trust entry each, and
// no more signature entries than that.
std::size_t trust_table_lines(const Listing& listing) {
    if (listing.state != Listing::State::read) return 1;
    platform::TextLines lines(listing.text);
    skip_to_trust_table(lines);
    std::size_t n = 0;
    for (; !lines.eof(); ++n)
        lines.read_line();
    return n;
}

std::size_t line_count(const Listing& listing) {
    if (listing.state != Listing::State::read) return 1;
    return static_cast<std::size_t>(std::count(listing.text.begin(), listing.text.end(), '\n')) + 1;
}

// A listing's text goes as soon as its passes are done, so that the parse
// never holds all three texts beside the lists it makes.
void release(Listing& listing) {
    std::string().swap(listing.text);  // gives the text's room back (an assignment may keep it)
}

}  // namespace

KeyRing parse_key_ring(Listings listings, const ListingLayout& layout_before) {
    KeyRing ring;
    ring.layout = layout_before;
    ring.long_key_ids = layout_before == long_layout;
    // Each list gets its room once (no list grows by copying); a list whose
    // room was only a bound is cut to its size while the next listing's text
    // is not yet the largest thing held. The first pass decides the layout
    // that the other three use. A fingerprint entry takes two lines.
    ring.fingerprint_list.reserve(line_count(listings.fingerprints) / 2 + 1);
    parse_fingerprints(listings.fingerprints, listings.gathered_ok, ring);
    release(listings.fingerprints);
    ring.fingerprint_list.shrink_to_fit();

    ring.key_list.reserve(line_count(listings.view));
    parse_keys(listings.view, listings.gathered_ok, ring);
    release(listings.view);
    ring.key_list.shrink_to_fit();

    const std::size_t table_lines = trust_table_lines(listings.check);
    ring.trust_list.reserve(table_lines);
    ring.signature_list.reserve(table_lines);
    parse_trust(listings.check, listings.gathered_ok, ring);
    parse_signatures(listings.check, listings.gathered_ok, ring);
    release(listings.check);
    ring.trust_list.shrink_to_fit();
    ring.signature_list.shrink_to_fit();
    link_keys(ring);
    return ring;
}

}  // namespace keyring
