// Message operations: encryption, signing, conventional encryption,
// decryption and signature checks.
#pragma once

#include "cli/session.hpp"

namespace pgp26 {

// Everything that is not a key command: -e, -s, -c, -b and plain "pgp file".
int message_command(Session& session);

// -e, -s, -sb, -sat with ClearSig, -c (with a, t, m, w).
int encrypt_or_sign(Session& session);

// "pgp file" with none or some of -d, -p, -b, -m: decryption and checks.
int decrypt_or_check(Session& session);

}  // namespace pgp26
