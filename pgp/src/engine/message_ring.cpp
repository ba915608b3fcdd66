/*
 * Answers the message commands' questions about keys from one of two sources: a MessageRing that
 * holds a lookup passes them to it, otherwise the keys vector and its by_id index are searched in
 * memory. load_message_ring makes the first kind and leaves vector and index empty, so the
 * searches have to test lookup first. Fingerprints are cut down to key IDs before the search.
 */
#include "engine/message_ring.hpp"

#include <charconv>

#include "ring/keyring.hpp"

namespace pgp26 {

std::uint64_t parse_key_id(std::string_view hex) {
    if (hex.size() > 16) hex = hex.substr(hex.size() - 16);
    std::uint64_t value = 0;
    // from_chars takes no "0x" prefix and stops at the first character that is not a hex digit;
    // without a leading digit value stays 0.
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    return value;
}

MessageRing load_message_ring(const Session& session) {
    MessageRing ring;
    ring.path = session.default_ring;
    ring.lookup = std::make_shared<KeyLookup>(session, ring.path);
    ring.ok = ring.lookup->ok();
    ring.gpg_missing = ring.lookup->gpg_missing();
    ring.error = ring.lookup->error();
    return ring;
}

const Key* key_by_id(const MessageRing& ring, std::uint64_t id, bool with_trust) {
    if (ring.lookup) return ring.lookup->by_id(id, with_trust);
    auto found = ring.by_id.find(id);
    // The pointer goes into ring.keys, so it holds only while that vector is left unchanged;
    // with_trust makes no difference here.
    return found == ring.by_id.end() ? nullptr : &ring.keys[found->second];
}

const Key* key_by_fingerprint(const MessageRing& ring, std::string_view fingerprint) {
    return key_by_id(ring, parse_key_id(fingerprint));
}

void prefetch_matches(const MessageRing& ring, const std::vector<std::string>& searches) {
    if (ring.lookup) ring.lookup->prefetch(searches);
}

const Key* nth_match(const MessageRing& ring, std::string_view search, std::size_t n) {
    if (ring.lookup) return ring.lookup->match(search, n);
    // n counts down on matches only, since && skips n-- for other keys: with n = 1 and matches at
    // places 0 and 3, the key at 3 is returned.
    for (const Key& key : ring.keys)
        if (key_matches(key, search) && n-- == 0) return &key;
    return nullptr;
}

const Key* message_signer(const Session& session, const MessageRing& ring, bool* used_default) {
    std::string wanted = session.line.user.value_or(session.settings.my_name);
    if (used_default != nullptr) *used_default = wanted.empty();
    if (ring.lookup) return ring.lookup->signer(wanted);
    return signing_key(session, ring.keys);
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
        // Letters without a case of their own, such as '-' or 'q', end here, so an unexpected one
        // still gives a warning.
        default:
            return "\a\nWARNING:  Because this public key is not certified with a trusted\n"
                   "signature, it is not known with high confidence that this public key\n"
                   "actually belongs to: \"" +
                   uid + "\".\n";
    }
}

}  // namespace pgp26
