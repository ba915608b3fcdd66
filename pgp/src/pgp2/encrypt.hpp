// Encryption and signatures for PGP 2.x keys, in the form PGP 2.6.3 reads:
// gpg1 with --pgp2 (IDEA, version 3 session keys and signatures, MD5, no
// integrity packet). gpg1 cannot sign and encrypt at once, nor make a
// signed message other than a clear or detached signature, in that form;
// so a signed message is put together from a detached signature and a
// literal packet, as PGP 2.x itself lays it out (signature, then literal),
// and then stored or encrypted as it is. gpg1 always reads a file, never a
// pipe (it refuses to make PGP 2.x data from a pipe).
#pragma once

#include <string>

#include "cli/session.hpp"
#include "engine/message_plan.hpp"

namespace pgp26::pgp2 {

// Makes the planned product into `written` (a temporary file, or "-" for
// stdout), with the pass-phrase dialogue for the signer.
Production make_product(Session& session, const GpgHome& home, const Plan& plan,
                        Parties& parties, const std::string& written);

}  // namespace pgp26::pgp2
