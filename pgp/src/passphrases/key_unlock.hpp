// Unlocking one's own secret key for the key commands (-ke, -kd), on top of
// passphrase.hpp: each pass phrase is tried by gpg with a signature made
// into memory, and the one that works is kept for the gpg calls that follow.
#pragma once

#include <string>

#include "bridge/colons.hpp"
#include "cli/session.hpp"

namespace pgp26 {

struct KeyUnlock {
    bool ok = false;
    std::string passphrase;  // empty for an unprotected key
};

// secret_key_name: gpg's name for the key's secret part (its fingerprint
// with "!", or gpg1's "0x" and long key ID).
KeyUnlock unlock_own_key(Session& session, const GpgHome& home, const std::string& secret_key_name,
                         const Key& key, bool key_already_shown);

}  // namespace pgp26
