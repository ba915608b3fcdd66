// Messages made by or for PGP 2.x: whether a run touches PGP 2.x data, and
// the public ring as the message commands need it.
#pragma once

#include "cli/session.hpp"
#include "engine/message_ring.hpp"

namespace pgp26::pgp2 {

// Whether this run reads or writes PGP 2.x data: a PGP 2.x default ring,
// or a PGP 2.x message to decrypt.
bool pgp2_message_run(const Session& session);

// The PGP 2.x default ring with each key's validity and owner trust from
// PGP's trust bytes, its secret-key mark from the secret ring, and gpg1's
// fingerprint (a key is also found by the last 16 digits of it, as gpg1
// names the signing key that way).
MessageRing load_message_ring(const Session& session);

}  // namespace pgp26::pgp2
