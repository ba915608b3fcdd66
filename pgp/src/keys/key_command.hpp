// What the key commands share: the ring they work on and the key a user ID
// names in it, and PGP's messages for a missing ring or key.
#pragma once

#include <optional>
#include <string>

#include "cli/exit_codes.hpp"
#include "cli/session.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

struct KeyTarget {
    std::string search;             // P1
    std::optional<KeyIndex> index;  // the first key that matches it
};

// Loads the engine's ring and finds the first key matching P1 (disabled
// keys only when asked). Ends the command when there is no P1 or the ring
// cannot be read.
EarlyExit load_target(Session& session, RingEngine& engine, KeyTarget& target,
                      bool include_disabled, int error_code);

// Reads the ring; false (with the reason said) when it is not there or
// cannot be read.
bool read_ring(Session& session, RingEngine& engine);

// "\n\aKey not found in key ring '<ring>'.\n"
void say_key_not_found(const Session& session, const std::string& ring);

// "\n\a<what> " and the usage hint; the code.
int command_error(const Session& session, const char* what, int code);

// The user ID a search names on a key: the first that matches (else the
// first).
std::size_t matching_user_id_index(const Key& key, const std::string& search);

// The key's first user ID, or nothing.
std::string first_user_id(const Key& key);

}  // namespace pgp26
