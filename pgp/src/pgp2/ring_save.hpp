// Writing a changed PGP 2.x ring as PGP does: a trust packet after every
// key, user ID and certification, the trust bytes worked out again (the
// maintenance pass), the previous file kept as <name>.bak when asked, and
// the new one written beside it and renamed into place (its mode kept).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "cli/session.hpp"
#include "pgp2/maintenance.hpp"
#include "pgp2/ring_file.hpp"

namespace pgp26::pgp2 {

// "pubring.pgp" -> "pubring.bak"; a name without ".pgp" gets ".bak" added.
std::string backup_name(const std::string& ring);

// PGP's trust numbers as the configuration sets them.
TrustNumbers trust_numbers(const Session& session);

// keep_backup: the previous file becomes <name>.bak (a command that saves
// twice keeps the ring it started from there).
// secret_ids: the keys of the secret ring (one's own keys are ultimately
// trusted only with their secret key there).
bool save_public_ring(const Session& session, const std::string& path, RingFile& ring,
                      const std::set<std::uint64_t>& secret_ids, bool keep_backup);

// A secret ring holds no trust packets; it is written as it is (with .bak).
bool save_secret_ring(const std::string& path, const RingFile& ring);

}  // namespace pgp26::pgp2
