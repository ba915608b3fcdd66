// What the key listings (-kv, -kvv, -kvc, -kc; keys/commands.hpp) read from
// the command line.
#pragma once

#include <string>

#include "cli/session.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

// The user ID searched for (empty for the whole ring) and the ring listed.
struct ListingRequest {
    std::string search;
    std::string ring;
};

// P1 is the user ID and P2 the ring, except that a single plain argument
// ending in ".pgp" is the ring.
ListingRequest listing_request(const Session& session, RingCompletion completion);

// "\nKey ring: '<ring>'[, looking for user ID \"<uid>\".]\n"
std::string key_ring_line(const ListingRequest& request);

}  // namespace pgp26
