// Message operations: encryption, signing, conventional encryption,
// decryption and signature checks.
#pragma once

#include "cli/session.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

// Everything that is not a key command: -e, -s, -c, -b and plain "pgp file",
// with the engine of the default ring.
int message_command(Session& session, RingEngine& engine);

// -e, -s, -sb, -sat with ClearSig, -c (with a, t, m, w).
int encrypt_or_sign(Session& session, RingEngine& engine);

// "pgp file" with none or some of -d, -p, -b, -m: decryption and checks.
int decrypt_or_check(Session& session, RingEngine& engine);

}  // namespace pgp26
