/*
 * Joins the ring's separate lists by key ID, so that one key's details can then be gathered by
 * position alone. build_key_index first maps the IDs to their fingerprint and trust entries, then
 * passes once over the signatures and hands each to its keys. key_details reads the ring and the
 * index side by side. The index holds positions, not texts, so it fits only the ring it was built
 * from, with its lists unchanged.
 */
#include "keys/key_index.hpp"

#include <string_view>
#include <unordered_map>

namespace keys {
namespace {

// The first entry of a list for each key ID.
template <class Entries>
std::unordered_map<std::string_view, int> first_by_key_id(const Entries& entries) {
    // The map's keys are views of the entries' own texts, so the entries must outlive the map.
    std::unordered_map<std::string_view, int> first;
    first.reserve(entries.size());
    // try_emplace leaves an ID that is already present alone: with the same ID at 0 and 3, the map
    // keeps 0.
    for (std::size_t i = 0; i < entries.size(); ++i)
        first.try_emplace(entries[i].key_id.view(), static_cast<int>(i));
    return first;
}

int find(const std::unordered_map<std::string_view, int>& map, std::string_view key_id) {
    const auto it = map.find(key_id);
    return it == map.end() ? -1 : it->second;
}

}  // namespace

KeyIndex build_key_index(const keyring::KeyRing& ring) {
    const auto fingerprints = first_by_key_id(ring.fingerprint_list);
    const auto trust = first_by_key_id(ring.trust_list);

    KeyIndex index;
    index.entries.resize(ring.key_list.size());
    std::unordered_map<std::string_view, std::vector<int>> keys_by_id;
    keys_by_id.reserve(ring.key_list.size());
    for (std::size_t i = 0; i < ring.key_list.size(); ++i) {
        const std::string_view id = ring.key_list[i].key_id.view();
        KeyIndex::Entry& e = index.entries[i];
        e.fingerprint = find(fingerprints, id);
        e.trust = find(trust, id);
        keys_by_id[id].push_back(static_cast<int>(i));
    }
    // Each signature goes to every key with its key ID (a ring may list a
    // key ID twice), in listing order.
    for (std::size_t s = 0; s < ring.signature_list.size(); ++s) {
        const auto it = keys_by_id.find(ring.signature_list[s].key_id.view());
        // A signature whose key ID is not in the key list belongs to no entry and is passed over.
        if (it == keys_by_id.end()) continue;
        for (int k : it->second) {
            KeyIndex::Entry& e = index.entries[static_cast<std::size_t>(k)];
            // The count stops at shown_signatures, which keeps the index inside the array; any
            // further signature only sets the flag.
            if (e.signature_count < static_cast<int>(shown_signatures))
                e.signatures[static_cast<std::size_t>(e.signature_count++)] = static_cast<int>(s);
            else
                e.more_signatures = true;
        }
    }
    return index;
}

KeyDetails key_details(const keyring::KeyRing& ring, const KeyIndex& index, int number) {
    KeyDetails d;
    // The number is checked against both lists, because the ring and the index come in separately
    // and may differ in length.
    if (number < 1 || number > static_cast<int>(ring.key_list.size()) ||
        number > static_cast<int>(index.entries.size()))
        return d;
    const std::size_t i = static_cast<std::size_t>(number - 1);
    const keyring::KeyEntry& key = ring.key_list[i];
    const KeyIndex::Entry& e = index.entries[i];
    d.user_id = key.user_id.view();
    d.email = key.email.view();
    d.key_id = key.key_id.view();
    d.revoked = key.revoked;
    d.disabled = key.disabled;
    // A position of -1 leaves the field at its default, as it does for trust and validity below.
    if (e.fingerprint >= 0)
        d.fingerprint = ring.fingerprint_list[static_cast<std::size_t>(e.fingerprint)].fingerprint;
    if (e.trust >= 0) {
        const keyring::TrustEntry& t = ring.trust_list[static_cast<std::size_t>(e.trust)];
        d.trust = t.trust.view();
        d.validity = t.validity.view();
    }
    for (int s = 0; s < e.signature_count; ++s) {
        const keyring::SignatureEntry& sig = ring.signature_list[static_cast<std::size_t>(
            e.signatures[static_cast<std::size_t>(s)])];
        d.signatures[static_cast<std::size_t>(s)] = {sig.signer_name.view(),
                                                     sig.signer_trust.view()};
    }
    d.signature_count = static_cast<std::size_t>(e.signature_count);
    d.more_signatures = e.more_signatures;
    return d;
}

}  // namespace keys
