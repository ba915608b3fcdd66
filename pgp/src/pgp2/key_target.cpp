/*
 * Reads a ring, finds the key that the first argument names and keeps both in a Target for the
 * commands to work on. The Target holds each key twice, as the raw block that gets changed and as
 * the Key made from it, and one index serves both lists. load_target has to run first, and its
 * index must be tested before block() or key() is called. The helpers for signatures work on the
 * packets in memory and write nothing to disk.
 */
#include "pgp2/key_target.hpp"

#include "cli/exit_codes.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

// Makes one Key for every block, unreadable ones included, so that keys[i] belongs to
// file.keys[i].
std::vector<Key> keys_of(const Pgp2Ring& ring) {
    std::vector<Key> keys;
    keys.reserve(ring.file.keys.size());
    for (const KeyBlock& block : ring.file.keys)
        keys.push_back(key_of(block, ring.secret_ids));
    return keys;
}

// An empty result means that the ring was read, not that a key was found; in that case
// target.index is left unset.
std::optional<int> load_target(Session& session, const std::string& ring, Target& target,
                               bool include_disabled, int error_code) {
    const auto& plain = session.line.plain;
    if (plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    target.search = plain[0];
    target.ring = ring;
    auto loaded = load_ring(session, ring);
    if (!loaded) {
        session.say("\n\aCould not read key from file '" + ring + "'.\n");
        return session.fail(error_code);
    }
    target.loaded = std::move(*loaded);
    target.keys = keys_of(target.loaded);
    for (std::size_t i = 0; i < target.keys.size(); ++i) {
        const Key& key = target.keys[i];
        // Unreadable keys are passed over here rather than left out of the list, which keeps the
        // numbering equal to that of the blocks.
        if (!target.loaded.file.keys[i].facts.readable) continue;
        if (key.disabled && !include_disabled) continue;
        if (key_matches(key, target.search)) {
            target.index = i;
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> signing_index(const Session& session, const std::vector<Key>& keys,
                                         bool* used_default) {
    const Key* key = signing_key(session, keys, used_default);
    if (key == nullptr) return std::nullopt;
    // The subtraction needs key to point into keys itself, not to a copy.
    return static_cast<std::size_t>(key - keys.data());
}

void say_not_found(const Session& session, const std::string& ring) {
    session.say("\n\aKey not found in key ring '" + ring + "'.\n");
}

int command_error(const Session& session, const char* what, int code) {
    session.say(std::string("\n\a") + what + " ");
    return session.fail(code);
}

void add_certification(KeyBlock& block, std::size_t user_id, const RawPacket& signature,
                       std::uint8_t trust_byte) {
    const UserIdEntry& uid = block.user_ids[user_id];
    // Finds the last packet that belongs to the user ID. With the user ID at 2, trust at 3 and a
    // signature at 4 with trust at 5, the new signature lands at 6 and its trust packet at 7.
    std::size_t after = uid.entry.trust.value_or(uid.entry.packet);
    if (!uid.signatures.empty()) {
        const Entry& last = uid.signatures.back();
        after = last.trust.value_or(last.packet);
    }
    auto at = block.packets.begin() + static_cast<long>(after + 1);
    // insert may move the whole list, so the iterator it returns is the one to go on with.
    at = block.packets.insert(at, signature);
    block.packets.insert(at + 1, trust_packet(trust_byte));
    index_block(block);
}

bool signed_by(const KeyBlock& block, std::size_t user_id, std::uint64_t signer) {
    for (const Entry& sig : block.user_ids[user_id].signatures) {
        SignatureFacts facts = read_signature_facts(block.packets[sig.packet]);
        // Classes 0x10 to 0x1F count, which takes in the four OpenPGP certifications: 0x13 & 0xF0
        // is 0x10. A certification revocation, 0x30, does not.
        if (facts.signer == signer && (facts.sig_class & 0xF0) == 0x10) return true;
    }
    return false;
}

// Expects the key packet at place 0. The output keeps key, key signatures, then each user ID
// followed by its own signatures, as a reader of the ring ties packets to what stands before them.
std::string trimmed_block(const KeyBlock& block, const std::vector<std::size_t>& user_ids) {
    std::string out = block.packets[0].bytes;
    for (const Entry& sig : block.key_signatures)
        out += block.packets[sig.packet].bytes;
    for (std::size_t u : user_ids) {
        const UserIdEntry& uid = block.user_ids[u];
        out += block.packets[uid.entry.packet].bytes;
        for (const Entry& sig : uid.signatures)
            out += block.packets[sig.packet].bytes;
    }
    return out;
}

}  // namespace pgp26::pgp2
