// Messages made by or for PGP 2.x: which engine reads them, the public ring
// as the message commands need it, and gpg1's ways that differ from PGP's.
#pragma once

#include <string>

#include "cli/session.hpp"
#include "messages/message_ring.hpp"

namespace pgp26::pgp2 {

// A message that only gpg1 reads: conventionally encrypted by PGP 2.x
// (IDEA, no session key packet, or a session key packet for IDEA), or
// encrypted to a key of a PGP 2.x secret ring.
bool is_pgp2_message(const std::string& path, const std::string& secret_ring);

// Whether this run reads or writes PGP 2.x data: a PGP 2.x default ring,
// or a PGP 2.x message to decrypt.
bool pgp2_message_run(const Session& session);

// gpg's context for decrypting or checking the file: gpg1 for a PGP 2.x
// ring or message, else gpg 2.2.
GpgHome message_home(const Session& session, const std::string& ring, const std::string& input);

// The PGP 2.x default ring with each key's validity and owner trust from
// PGP's trust bytes, its secret-key mark from the secret ring, and gpg1's
// fingerprint (a key is also found by the last 16 digits of it, as gpg1
// names the signing key that way).
MessageRing load_message_ring(const Session& session);

}  // namespace pgp26::pgp2
