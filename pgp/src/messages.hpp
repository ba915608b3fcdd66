// Message operations: encryption, signing, conventional encryption,
// decryption and signature checks.
#pragma once

#include "session.hpp"

namespace pgp26 {

// Everything that is not a key command: -e, -s, -c, -b and plain "pgp file".
int message_command(Session& session);

}  // namespace pgp26
