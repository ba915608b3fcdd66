// Message operations: encryption, signing, conventional encryption,
// decryption and signature checks.
#pragma once

#include "session.hpp"

namespace pgp26 {

// Everything that is not a key command: -e, -s, -c, -b and plain "pgp file".
int message_command(Session& session);

int encrypt_or_sign(Session& session);   // -e, -s, -c, -sb, with a t w m
int decrypt_or_check(Session& session);  // pgp [-d|-p|-b|-m] file

}  // namespace pgp26
