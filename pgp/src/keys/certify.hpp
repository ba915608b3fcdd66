// Certifying one user ID of a key (-ks), also offered by -ka for new keys.
#pragma once

#include "cli/session.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

// The READ CAREFULLY question first (not in batch mode), then the
// signer's pass phrase (-z and PGPPASS count only in batch mode, as in
// PGP), each try the certification itself; then PGP's maintenance pass with
// its owner-trust questions, and the ring saved. PGP's exit code: the
// number of trust values that changed, or 18.
// keep_backup: the ring before it is kept as <name>.bak (not when -ka has
// already kept the one it started from).
int certify_key(Session& session, RingEngine& engine, KeyIndex key, std::size_t user_id,
                KeyIndex signer, bool keep_backup);

}  // namespace pgp26
