// The public ring as the message commands need it: every key with its
// validity, owner trust and secret-key mark, found by key or subkey ID; and
// PGP's warnings about keys that are not fully valid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridge/colons.hpp"
#include "cli/session.hpp"

namespace pgp26 {

struct MessageRing {
    bool ok = false;
    bool gpg_missing = false;
    std::string error;
    std::string path;  // PUBRING: recipients and signers are always looked up there
    std::vector<Key> keys;
    std::unordered_map<std::uint64_t, std::size_t> by_id;  // key and subkey IDs -> index
};

// The default ring as gpg 2.2 lists it.
MessageRing load_message_ring(const Session& session);

const Key* key_by_id(const MessageRing& ring, std::uint64_t id);
const Key* key_by_fingerprint(const MessageRing& ring, std::string_view fingerprint);

// A 16-hex-digit key ID (or a 40-digit fingerprint: its last 16) as a number.
std::uint64_t parse_key_id(std::string_view hex);

// The user ID of a key that matched search (the first one that matches).
const UserId* matching_user_id(const Key& key, std::string_view search);

// PGP's warning for a key/user ID whose validity (gpg's letter) is not
// complete; empty when it is.
std::string validity_warning(char validity, std::string_view user_id);

}  // namespace pgp26
