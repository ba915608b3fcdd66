// A certification of one user ID of a PGP 2.x key: made by gpg1 (--pgp2:
// version 3, MD5, class 0x10) on throw-away rings holding only that key
// and user ID and the signer's key, then put into the user's ring after the
// user ID's other signatures, with a trust packet, as PGP 2.x adds it.
#pragma once

#include <cstddef>

#include "pgp2/key_target.hpp"

namespace pgp26::pgp2 {

// The READ CAREFULLY question first when asked (not in batch mode), then
// the signer's pass phrase (-z and PGPPASS count only in batch mode, as in
// PGP), then the ring saved. PGP's exit code.
int certify(Session& session, Target& t, std::size_t key, std::size_t user_id,
            std::size_t signer, bool ask_first);

}  // namespace pgp26::pgp2
