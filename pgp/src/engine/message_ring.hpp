// The public ring as the message commands need it: the keys a command
// names or a message needs, with their validity, owner trust and secret-key
// mark, found by PGP's search, by key or subkey ID or as the signer; and
// PGP's warnings about keys that are not fully valid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridge/colons.hpp"
#include "cli/session.hpp"
#include "ring/key_lookup.hpp"

namespace pgp26 {

struct MessageRing {
    bool ok = false;
    bool gpg_missing = false;
    std::string error;
    std::string path;  // PUBRING: recipients and signers are always looked up there
    // A GnuPG ring: the keys are looked up as they are needed (gpg is asked
    // about them alone).
    std::shared_ptr<KeyLookup> lookup;
    // A PGP 2.x ring: every key, read whole.
    std::vector<Key> keys;
    std::unordered_map<std::uint64_t, std::size_t> by_id;  // key and subkey IDs -> index
};

// The default ring, a GnuPG ring.
MessageRing load_message_ring(const Session& session);

// Without trust the key may lack validity and owner trust (enough for its
// name, size and dates).
const Key* key_by_id(const MessageRing& ring, std::uint64_t id, bool with_trust = true);
const Key* key_by_fingerprint(const MessageRing& ring, std::string_view fingerprint);
// Lists at once the keys these searches select first (the recipients).
void prefetch_matches(const MessageRing& ring, const std::vector<std::string>& searches);
// The n-th key (from 0, in ring order) that PGP's search matches.
const Key* nth_match(const MessageRing& ring, std::string_view search, std::size_t n);
// PGP's signing key for -u, else MyName, else the most recently added
// secret key (then *used_default is set).
const Key* message_signer(const Session& session, const MessageRing& ring, bool* used_default);

// A 16-hex-digit key ID (or a 40-digit fingerprint: its last 16) as a number.
std::uint64_t parse_key_id(std::string_view hex);

// The user ID of a key that matched search (the first one that matches).
const UserId* matching_user_id(const Key& key, std::string_view search);

// PGP's warning for a key/user ID whose validity (gpg's letter) is not
// complete; empty when it is.
std::string validity_warning(char validity, std::string_view user_id);

}  // namespace pgp26
