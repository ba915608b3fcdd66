// The key listings: -kv, -kvv, -kvc (and -kvvc), and -kc with its trust table.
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

int view_keys(Session& session);   // -kv[v][c] [uid] [ring]
int check_keys(Session& session);  // -kc [uid] [ring]

}  // namespace pgp26
