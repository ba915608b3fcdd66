/*
 * Answers text searches over a key ring from one block of small-letter text built when the finder
 * is made. The constructor lays each key's fields and its fingerprint without blanks into text_
 * and records the offsets; after that the ring is not read again, so a changed ring needs a new
 * finder. A search turns the typed text into Needles once, then tries key after key, wrapping
 * round at the end. Both sides pass through append_small, which makes the comparison blind to
 * case.
 */
#include "keys/key_finder.hpp"

#include <array>

#include "keys/shown_text.hpp"

namespace keys {
namespace {

// Small letters for capitals A to Z, every other byte as it is.
constexpr std::array<char, 256> small_letters = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}();

char small(char c) {
    return small_letters[static_cast<unsigned char>(c)];
}

// Grows the string by the whole text, writes each byte at `end` and steps on only past those it
// keeps, so a dropped blank is overwritten by what follows; the last resize cuts the unused tail.
// "AB CD" without blanks takes 5 bytes, then shrinks to the 4 of "abcd".
void append_small(std::string& out, std::string_view text, bool drop_blanks) {
    const std::size_t at = out.size();
    out.resize(at + text.size());
    char* end = out.data() + at;
    for (char c : text) {
        *end = small(c);
        end += !(drop_blanks && c == ' ');
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// The key's fingerprint, through the parse's index (the fingerprint list is
// searched when a ring has none).
std::string_view fingerprint_of(const keyring::KeyRing& ring, std::size_t i) {
    const keyring::FingerprintEntry* entry = nullptr;
    if (ring.links.size() == ring.key_list.size()) {
        const int at = ring.links[i].fingerprint;
        if (at >= 0) entry = &ring.fingerprint_list[static_cast<std::size_t>(at)];
    } else {
        entry = keyring::find_fingerprint(ring, ring.key_list[i].key_id.view());
    }
    return entry != nullptr ? entry->fingerprint.view() : std::string_view();
}

// find() reports an empty needle at position 0, so without the first test a text of blanks, whose
// no_blanks is empty, would match each fingerprint.
bool contains(std::string_view haystack, std::string_view needle) {
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

}  // namespace

KeyFinder::KeyFinder(const keyring::KeyRing& ring) {
    const int count = keyring::key_count(ring);
    // One start more than there are keys: the last is the end of the text, so matches() can read
    // starts_[i + 1] for the last key too.
    starts_.reserve(static_cast<std::size_t>(count) + 1);
    fingerprint_at_.reserve(static_cast<std::size_t>(count));
    starts_.push_back(0);
    // Room for every key at once: its three fields, their ends, and a
    // fingerprint of 40 digits.
    std::size_t room = 0;
    for (int key = 0; key < count; ++key) {
        const keyring::KeyEntry& k = ring.key_list[static_cast<std::size_t>(key)];
        room += k.user_id.size() + k.email.size() + k.key_id.size() + 3 + 40;
    }
    text_.reserve(room);
    std::string cells;
    for (int key = 0; key < count; ++key) {
        const auto i = static_cast<std::size_t>(key);
        const keyring::KeyEntry& k = ring.key_list[i];
        // The user ID and address as the screen shows them, which is what
        // the user types (UTF-8 decoded; other listings are their bytes).
        for (std::string_view field : {k.user_id.view(), k.email.view(), k.key_id.view()}) {
            // `field` becomes a view of `cells`, so it has to be appended before the next round
            // overwrites that buffer.
            if (ring.utf8_listings) {
                cells = shown_cells(field, true);
                field = cells;
            }
            append_small(text_, field, false);
            text_.push_back('\n');
        }
        fingerprint_at_.push_back(static_cast<std::uint32_t>(text_.size()));
        append_small(text_, fingerprint_of(ring, i), true);
        starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
}

KeyFinder::Needles KeyFinder::needles_for(std::string_view text) {
    Needles n;
    append_small(n.text, text, false);
    append_small(n.no_blanks, text, true);
    if (n.no_blanks.size() > 2 && n.no_blanks.compare(0, 2, "0x") == 0)
        n.hex = n.no_blanks.substr(2);
    return n;
}

bool KeyFinder::matches(int key, const Needles& n) const {
    const std::string_view all(text_);
    const auto i = static_cast<std::size_t>(key - 1);
    const std::size_t start = starts_[i];
    const std::size_t fingerprint = fingerprint_at_[i];
    const std::string_view fields = all.substr(start, fingerprint - start);
    const std::string_view print = all.substr(fingerprint, starts_[i + 1] - fingerprint);
    if (contains(fields, n.text) || contains(print, n.no_blanks)) return true;
    // The fields end in '\n', so the search for the line end before the key ID starts at size() -
    // 2, just ahead of that last one: in "ann\nmail\n1f2e\n" (14 bytes) it goes back from 12 to 8,
    // and the key ID starts at 9.
    if (n.hex.empty()) return false;
    // The key ID is the last of the three fields.
    const std::string_view key_id = fields.substr(fields.rfind('\n', fields.size() - 2) + 1);
    return contains(key_id, n.hex) || contains(print, n.hex);
}

bool KeyFinder::matches(int key, std::string_view text) const {
    if (key < 1 || key > count()) return false;
    return matches(key, needles_for(text));
}

int KeyFinder::find_from(int start, std::string_view text) const {
    const int n = count();
    if (n == 0 || text.empty()) return 0;
    if (start < 1 || start > n) start = 1;
    const Needles needles = needles_for(text);
    for (int i = 0; i < n; ++i) {
        // Starting at 3 of 4 keys, this visits 3, 4, 1, 2.
        const int key = (start - 1 + i) % n + 1;
        if (matches(key, needles)) return key;
    }
    return 0;
}

int KeyFinder::find_from(int start, std::string_view text, std::span<const int> order) const {
    const int n = static_cast<int>(order.size());
    if (n == 0 || text.empty()) return 0;
    if (start < 1 || start > n) start = 1;
    const Needles needles = needles_for(text);
    for (int i = 0; i < n; ++i) {
        const int position = (start - 1 + i) % n + 1;
        const int key = order[static_cast<std::size_t>(position - 1)];
        // Numbers in the list that are no key are passed over, because the private matches()
        // indexes without a range check.
        if (key >= 1 && key <= count() && matches(key, needles)) return position;
    }
    return 0;
}

}  // namespace keys
