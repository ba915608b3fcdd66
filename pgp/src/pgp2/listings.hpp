// The key listings of a PGP 2.x ring.
#pragma once

#include "cli/session.hpp"
#include "keys/listings.hpp"
#include "pgp2/ring_keys.hpp"

namespace pgp26::pgp2 {

// The key and user ID lines of -kv (with the signatures of -kvv and the
// fingerprints of -kvc when asked) and the "matching keys" trailer; the
// number of keys listed in `matched`.
std::string key_lines(const Session& session, const Pgp2Ring& ring, const std::string& search,
                      bool with_signatures, bool with_fingerprints, int& matched);

int view_keys(Session& session, const ListingRequest& request);   // -kv[v][c]
int check_keys(Session& session, const ListingRequest& request);  // -kc

}  // namespace pgp26::pgp2
