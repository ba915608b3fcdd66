// The parse: the four passes in their fixed order, then the index of each
// key's entries.

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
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

// The key IDs of the key list, each with its number: an open-addressing
// table (linear probing, twice as many slots as keys). Key IDs are eight
// hex digits, hashed with FNV-1a; this is much quicker than a map of
// strings, and the parse looks up every trust and signature entry.
class KeyIdNumbers {
  public:
    explicit KeyIdNumbers(std::size_t keys) {
        std::size_t size = 16;
        while (size < keys * 2)
            size *= 2;
        slots_.resize(size);
    }
    // The key ID's number, a new one (the count so far) when it is new.
    int number_of(std::string_view id) {
        Slot& slot = slots_[slot_of(id)];
        if (slot.number < 0) slot = {id, count_++};
        return slot.number;
    }
    // -1 when the ID is not one of the key list's.
    [[nodiscard]] int find_number(std::string_view id) const { return slots_[slot_of(id)].number; }
    [[nodiscard]] int count() const { return count_; }

  private:
    struct Slot {
        std::string_view id;
        int number = -1;
    };
    // The ID's slot, or the empty one where it would go.
    [[nodiscard]] std::size_t slot_of(std::string_view id) const {
        std::uint64_t h = 0xcbf29ce484222325u;
        for (const char c : id) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3u;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
            if (slots_[i].number < 0 || slots_[i].id == id) return i;
        }
    }
    std::vector<Slot> slots_;
    int count_ = 0;
};

// The index: where each key's fingerprint, trust entry and signatures
// stand. The key IDs of the key list are numbered first (a key ID that
// several keys share gets one number); each entry of the other lists is
// then looked up once, and the signatures are laid out by that number.
void link_keys(KeyRing& ring) {
    KeyIdNumbers id_number(ring.key_list.size());
    std::vector<int> number_of_key;
    number_of_key.reserve(ring.key_list.size());
    for (const KeyEntry& key : ring.key_list)
        number_of_key.push_back(id_number.number_of(key.key_id.view()));
    const auto number = [&id_number](std::string_view key_id) {
        return id_number.find_number(key_id);
    };
    const bool empty_id = id_number.find_number(std::string_view()) >= 0;

    const std::size_t ids = static_cast<std::size_t>(id_number.count());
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

// The lines of the check listing's trust table (one trust entry each), and
// of them those with a blank where a key or user ID line has its validity:
// no more signature entries than that.
struct TableSize {
    std::size_t lines = 1;
    std::size_t signature_lines = 1;
};
TableSize trust_table_size(const Listing& listing, const ListingLayout& layout) {
    TableSize size;
    if (listing.state != Listing::State::read) return size;
    codec::TextLines lines(listing.text);
    skip_to_trust_table(lines);
    size = {0, 0};
    for (; !lines.eof(); ++size.lines) {
        if (cut(lines.read_line(), layout.check_validity.start, 1) == " ") ++size.signature_lines;
    }
    return size;
}

std::size_t line_count(const Listing& listing) {
    if (listing.state != Listing::State::read) return 1;
    return static_cast<std::size_t>(std::count(listing.text.begin(), listing.text.end(), '\n')) + 1;
}

bool is_utf8_listing(const Listing& listing) {
    return listing.state != Listing::State::read || codec::is_utf8(listing.text);
}

// From this size of the check listing's table on (a ring of some 4,000
// keys), its two passes run beside the key pass; a small ring is parsed
// quicker than threads start.
constexpr std::size_t side_by_side_from = std::size_t{2} << 20;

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

    // The other three passes read only the layout and their own listing, and
    // each fills a list of its own: for a large ring they run side by side,
    // the key pass here and the trust and signature passes (both over the
    // check listing) on two threads.
    const TableSize table = trust_table_size(listings.check, ring.layout);
    ring.trust_list.reserve(table.lines);
    ring.signature_list.reserve(table.signature_lines);
    const bool side_by_side = listings.check.text.size() >= side_by_side_from;
    std::thread trust, signatures;
    if (side_by_side) {
        trust = std::thread([&] { parse_trust(listings.check, listings.gathered_ok, ring); });
        signatures =
            std::thread([&] { parse_signatures(listings.check, listings.gathered_ok, ring); });
    }
    ring.key_list.reserve(line_count(listings.view));
    parse_keys(listings.view, listings.gathered_ok, ring);
    release(listings.view);
    ring.key_list.shrink_to_fit();
    if (side_by_side) {
        trust.join();
        signatures.join();
    } else {
        parse_trust(listings.check, listings.gathered_ok, ring);
        parse_signatures(listings.check, listings.gathered_ok, ring);
    }
    release(listings.check);
    ring.trust_list.shrink_to_fit();
    ring.signature_list.shrink_to_fit();
    link_keys(ring);
    return ring;
}

}  // namespace keyring
