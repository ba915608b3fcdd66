// Message operations: encryption, signing, conventional encryption,
// decryption and signature checks.
#pragma once

#include "cli/session.hpp"
#include "messages/message_engine.hpp"

namespace pgp26 {

// Everything that is not a key command: -e, -s, -c, -b and plain "pgp file";
// PGP 2.x data the ways given.
int message_command(Session& session, const Pgp2Ways& pgp2);

// -e, -s, -sb, -sat with ClearSig, -c (with a, t, m, w).
int encrypt_or_sign(Session& session, const Pgp2Ways& pgp2);

// "pgp file" with none or some of -d, -p, -b, -m: decryption and checks.
int decrypt_or_check(Session& session, const Pgp2Ways& pgp2);

}  // namespace pgp26
