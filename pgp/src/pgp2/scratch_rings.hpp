// gpg1 on throw-away rings: some packets of the public ring and a copy of
// the secret ring, in a scratch directory that is also gpg1's home. gpg1
// can only certify or revoke by writing a ring, and a ring gpg1 wrote is no
// longer a PGP 2.x ring; so it writes these copies, and pgp takes the new
// signature from them into the user's ring.
#pragma once

#include <string>

#include "bridge/gpg.hpp"
#include "cli/session.hpp"
#include "bridge/scratch_dir.hpp"

namespace pgp26::pgp2 {

struct ScratchRings {
    ScratchDir dir;
    GpgHome home;

    std::string public_ring() const { return dir / "pubring.pgp"; }
};

// Fills the scratch rings; false when they cannot be written.
bool prepare_scratch(const Session& session, ScratchRings& scratch,
                     const std::string& public_packets);

}  // namespace pgp26::pgp2
