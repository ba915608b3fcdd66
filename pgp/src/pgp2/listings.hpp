// The key listings of a PGP 2.x ring.
#pragma once

#include "cli/session.hpp"
#include "keys/listings.hpp"

namespace pgp26::pgp2 {

int view_keys(Session& session, const ListingRequest& request);   // -kv[v][c]
int check_keys(Session& session, const ListingRequest& request);  // -kc

}  // namespace pgp26::pgp2
