// What the key commands on a PGP 2.x ring share: the ring and the key a
// user ID names in it, the signing key, and adding a signature or user ID
// packet with its trust packet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/colons.hpp"
#include "cli/session.hpp"
#include "pgp2/ring_keys.hpp"

namespace pgp26::pgp2 {

struct Target {
    std::string search;  // P1
    std::string ring;    // as the user named it
    Pgp2Ring loaded;
    std::vector<Key> keys;  // key_of each block, in ring order
    std::optional<std::size_t> index;  // the key's block

    KeyBlock& block() { return loaded.file.keys[*index]; }
    const Key& key() const { return keys[*index]; }
};

// Reads the ring and finds the first key whose user ID matches P1 (disabled
// keys only when asked). An exit code when the command ends here: no P1, or
// a ring that cannot be read.
std::optional<int> load_target(Session& session, const std::string& ring, Target& target,
                               bool include_disabled, int error_code);

// The keys of the ring as key_of gives them.
std::vector<Key> keys_of(const Pgp2Ring& ring);

// The secret key that signs (-u, MyName, or the first of the secret ring):
// its index in the ring, which must hold its public key too.
std::optional<std::size_t> signing_index(const Session& session, const std::vector<Key>& keys,
                                         bool* used_default = nullptr);

// "\n\aKey not found in key ring '<ring>'.\n"
void say_not_found(const Session& session, const std::string& ring);

// "\n\a<what> " and the usage hint; the code.
int command_error(const Session& session, const char* what, int code);

// PGP's owner-trust question about the key (after its trust display); the
// answer goes into the key's trust byte (the ring is not saved). False when
// the answer leaves the trust as it was.
bool ask_owner_trust(Session& session, Target& t, std::size_t index);

// Adds a certification under the user ID (after its last signature), with a
// trust packet.
void add_certification(KeyBlock& block, std::size_t user_id, const RawPacket& signature,
                       std::uint8_t trust_byte);

// Whether the user ID already carries a signature by that signer.
bool signed_by(const KeyBlock& block, std::size_t user_id, std::uint64_t signer);

// The key's packets without trust packets, and only the given user IDs (and
// their signatures): what gpg1 gets on a throw-away ring.
std::string trimmed_block(const KeyBlock& block, const std::vector<std::size_t>& user_ids);

}  // namespace pgp26::pgp2
