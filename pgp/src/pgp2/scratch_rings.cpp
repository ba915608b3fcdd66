/*
 * Points a gpg1 call's home and both rings into the scratch directory, then fills the rings, so
 * gpg1 writes only to the copies.
 */
#include "pgp2/scratch_rings.hpp"

#include "files/output.hpp"
#include "files/reading.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

bool prepare_scratch(const Session& session, ScratchRings& scratch,
                     const std::string& public_packets) {
    if (!scratch.dir.ok()) return false;
    scratch.home = session.gpg1_for(scratch.public_ring());
    scratch.home.home = scratch.dir.path();
    scratch.home.secret_ring = scratch.dir / "secring.pgp";
    // An unreadable or missing secret ring becomes an empty file.
    std::string secret = read_whole_file(secret_ring_name(session)).value_or("");
    return write_output_file(scratch.public_ring(), public_packets) &&
           write_output_file(scratch.home.secret_ring, secret);
}

}  // namespace pgp26::pgp2
