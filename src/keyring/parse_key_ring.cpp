// The parse: the four passes in their fixed order, then the index of each
// key's entries.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "codec/text_codec.hpp"
#include "codec/text_lines.hpp"
#include "keyring/key_ring.hpp"
#include "keyring/listing_passes.hpp"

namespace keyring {
namespace {

bool upper_hex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Every key ID of the same length and in upper-case hex.
bool uniform_key_ids(const KeyRing& ring) {
    if (ring.key_list.empty()) return true;
    const std::size_t length = ring.key_list.front().key_id.size();
    return length > 0 && std::all_of(ring.key_list.begin(), ring.key_list.end(),
                                     [length](const KeyEntry& key) {
                                         const std::string_view id = key.key_id.view();
                                         return id.size() == length && upper_hex(id);
                                     });
}

// The index: where each key's fingerprint, trust entry and signatures
// stand. The key IDs of the key list are numbered first (a key ID that
// several keys share gets one number); each entry of the other lists is
// then looked up once, and the signatures are laid out by that number.
void link_keys(KeyRing& ring) {
    std::unordered_map<std::string_view, int> id_number;
    id_number.reserve(ring.key_list.size());
    std::vector<int> number_of_key;
    number_of_key.reserve(ring.key_list.size());
    for (const KeyEntry& key : ring.key_list)
        number_of_key.push_back(
            id_number.try_emplace(key.key_id.view(), static_cast<int>(id_number.size()))
                .first->second);
    const auto number = [&id_number](std::string_view key_id) {
        const auto found = id_number.find(key_id);
        return found == id_number.end() ? -1 : found->second;
    };
    const bool empty_id = id_number.contains(std::string_view());

    const std::size_t ids = id_number.size();
    std::vector<int> fingerprint(ids, -1), trust(ids, -1), first(ids + 1, 0);
    for (std::size_t i = 0; i < ring.fingerprint_list.size(); ++i) {
        const int n = number(ring.fingerprint_list[i].key_id.view());
        if (n >= 0 && fingerprint[static_cast<std::size_t>(n)] < 0)
            fingerprint[static_cast<std::size_t>(n)] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < ring.trust_list.size(); ++i) {
        const std::string_view key_id = ring.trust_list[i].key_id.view();
        if (key_id.empty() && !empty_id) continue;  // most lines: no key line
        const int n = number(key_id);
        if (n >= 0 && trust[static_cast<std::size_t>(n)] < 0)
            trust[static_cast<std::size_t>(n)] = static_cast<int>(i);
    }
    // The signatures by number, each number's in listing order: counted,
    // then placed.
    std::vector<int> signature_number;
    signature_number.reserve(ring.signature_list.size());
    for (const SignatureEntry& s : ring.signature_list) {
        signature_number.push_back(number(s.key_id.view()));
        if (signature_number.back() >= 0)
            ++first[static_cast<std::size_t>(signature_number.back()) + 1];
    }
    for (std::size_t n = 0; n < ids; ++n)
        first[n + 1] += first[n];
    ring.signatures_by_key.assign(static_cast<std::size_t>(first[ids]), 0);
    std::vector<int> placed(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < signature_number.size(); ++i) {
        if (signature_number[i] < 0) continue;
        ring.signatures_by_key[static_cast<std::size_t>(
            placed[static_cast<std::size_t>(signature_number[i])]++)] = static_cast<int>(i);
    }

    std::vector<int> keys_of_id(ids, 0);
    for (const int n : number_of_key)
        ++keys_of_id[static_cast<std::size_t>(n)];
    ring.links.clear();
    ring.links.reserve(ring.key_list.size());
    for (const int n : number_of_key) {
        const auto at = static_cast<std::size_t>(n);
        ring.links.push_back({fingerprint[at], trust[at], first[at], first[at + 1] - first[at],
                              keys_of_id[at] > 1});
    }
    ring.uniform_key_ids = uniform_key_ids(ring);
}

// The lines of the check listing's trust table: one trust entry each, and
// no more signature entries than that.
std::size_t trust_table_lines(const Listing& listing) {
    if (listing.state != Listing::State::read) return 1;
    codec::TextLines lines(listing.text);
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

bool is_utf8_listing(const Listing& listing) {
    return listing.state != Listing::State::read || codec::is_utf8(listing.text);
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
    ring.utf8_listings = is_utf8_listing(listings.fingerprints) && is_utf8_listing(listings.view) &&
                         is_utf8_listing(listings.check);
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
