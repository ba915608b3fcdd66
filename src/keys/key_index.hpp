#pragma once
// Where each key's details stand in the key ring's lists, found once per
// parse, so that showing a key costs the same whatever the ring's size.

#include <array>
#include <vector>

#include "keyring/key_ring.hpp"
#include "keys/key_details.hpp"

namespace keys {

struct KeyIndex {
    struct Entry {
        int fingerprint = -1;  // the first fingerprint entry with the key's ID, or -1
        int trust = -1;        // the first trust entry with the key's ID, or -1
        std::array<int, shown_signatures> signatures{};  // the first signature entries
        int signature_count = 0;
        bool more_signatures = false;
    };
    std::vector<Entry> entries;  // entries[i]: the key list's i-th entry
};

// Looks up, for every key of the ring, its first fingerprint and trust
// entries and its first signatures (exact comparison of the key IDs).
KeyIndex build_key_index(const keyring::KeyRing& ring);

// The values of the key list's entry `number` (1-based); all empty when
// there is no such entry.
KeyDetails key_details(const keyring::KeyRing& ring, const KeyIndex& index, int number);

}  // namespace keys
