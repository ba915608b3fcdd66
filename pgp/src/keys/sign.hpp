// Certifying a key (-ks), also offered by -ka for new keys.
#pragma once

#include "bridge/colons.hpp"
#include "cli/session.hpp"

namespace pgp26 {

// The READ CAREFULLY question, the pass phrase, then gpg's certification.
// Returns PGP's exit code (0, or 18 when declined or failed).
int certify_key(Session& session, const GpgHome& home, const Key& target, const Key& signer,
                bool ask_first);

}  // namespace pgp26
