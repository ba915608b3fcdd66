#include "engine/message_ring.hpp"

#include <charconv>

#include "ring/keyring.hpp"

namespace pgp26 {

std::uint64_t parse_key_id(std::string_view hex) {
    if (hex.size() > 16) hex = hex.substr(hex.size() - 16);
    std::uint64_t value = 0;
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    return value;
}

MessageRing load_message_ring(const Session& session) {
    MessageRing ring;
    ring.path = session.default_ring;
    RingListing listing = list_ring(session, ring.path, Listing::trust);
    if (!listing.ok) {
        ring.gpg_missing = listing.gpg_missing;
        ring.error = listing.error;
        return ring;
    }
    ring.ok = true;
    ring.keys = std::move(listing.keys);
    // A key is found by its own key ID and by those of its subkeys (messages
    // name the subkey they are encrypted to).
    for (std::size_t i = 0; i < ring.keys.size(); ++i) {
        ring.by_id.emplace(ring.keys[i].key_id, i);
        for (std::uint64_t subkey : ring.keys[i].subkeys)
            ring.by_id.emplace(subkey, i);
    }
    return ring;
}

const Key* key_by_id(const MessageRing& ring, std::uint64_t id) {
    auto found = ring.by_id.find(id);
    return found == ring.by_id.end() ? nullptr : &ring.keys[found->second];
}

const Key* key_by_fingerprint(const MessageRing& ring, std::string_view fingerprint) {
    return key_by_id(ring, parse_key_id(fingerprint));
}

const UserId* matching_user_id(const Key& key, std::string_view search) {
    for (const UserId& uid : key.user_ids) {
        if (user_id_matches(key, uid, search)) return &uid;
    }
    return primary_user_id(key);
}

std::string validity_warning(char validity, std::string_view user_id) {
    std::string uid(user_id);
    switch (validity) {
        case 'f':
        case 'u':
            return {};
        case 'n':
            return "\a\nWARNING:  This public key is not trusted to actually belong to:\n\"" + uid +
                   "\".\n";
        case 'm':
            return "\a\nWARNING:  Because this public key is not certified with enough trusted\n"
                   "signatures, it is not known with high confidence that this public key\n"
                   "actually belongs to: \"" +
                   uid + "\".\n";
        default:
            return "\a\nWARNING:  Because this public key is not certified with a trusted\n"
                   "signature, it is not known with high confidence that this public key\n"
                   "actually belongs to: \"" +
                   uid + "\".\n";
    }
}

}  // namespace pgp26
