// A PGP 2.x ring as the commands use it: the file itself, which keys have
// their secret key in the secret ring, and each key in the form the rest of
// pgp knows (user IDs in ring order, PGP's trust bytes as gpg's letters).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/colons.hpp"
#include "cli/session.hpp"
#include "engine/ring_engine.hpp"
#include "pgp2/ring_file.hpp"

namespace pgp26::pgp2 {

struct Pgp2Ring {
    std::string path;  // as the user named it
    RingFile file;
    std::set<std::uint64_t> secret_ids;  // key IDs in the secret ring
    bool secret_ring_found = false;
};

// Reads the ring and the session's secret ring; std::nullopt when the ring
// cannot be read or is not made of packets.
std::optional<Pgp2Ring> load_ring(const Session& session, const std::string& path);

// The key IDs of the secret keys in a secret ring file (empty when none).
std::set<std::uint64_t> secret_key_ids(const std::string& path, bool* found = nullptr);

// The key of a block: validity and owner trust from its trust bytes
// (gpg's letters: '-' undefined, 'q' unknown, 'n' untrusted, 'm' marginal,
// 'f' complete, 'u' ultimate), disabled and revoked marks, the secret mark,
// and the signatures on each user ID (unchecked, with the trust their trust
// bytes lend them).
Key key_of(const KeyBlock& block, const std::set<std::uint64_t>& secret_ids);

// Whether the block carries a revocation of the key (class 0x20).
bool is_revoked(const KeyBlock& block);
bool is_disabled(const KeyBlock& block);
// An own key that is an ultimately trusted introducer.
bool is_axiomatic(const KeyBlock& block);

// The key IDs and first user IDs of the ring's keys, for signer names.
void add_signer_names(const RingFile& ring, SignerNames& names);

// The first user ID of the block that matches the search (else the first).
const UserIdEntry* matching_user_id(const KeyBlock& block, const std::string& search);

// gpg1's 32-digit fingerprints of the ring's keys, by key ID (empty when
// gpg1 could not list them).
std::unordered_map<std::uint64_t, std::string> fingerprints(const Session& session,
                                                            const std::string& ring);

}  // namespace pgp26::pgp2
