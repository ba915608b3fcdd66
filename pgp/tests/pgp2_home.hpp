// The PGP 2.x home made by genuine PGP 2.6.3i (pgp2-home/, see its README):
// its files, and a fresh writable copy of its PGPPATH for each test.
#pragma once

#include <string>

#include "support.hpp"

namespace pgp_test {

// pgp2-home/<name> in the source tree (read only: tests copy from it).
std::string pgp2_fixture(const std::string& name);

// A copy of pgp2-home/home in dir/home; its path.
std::string pgp2_home_copy(const TempDir& dir);

// The messages, listings and key files, copied into dir/<name>.
std::string pgp2_file_copy(const TempDir& dir, const std::string& name);

// pgp2-home-after/<folder>/<name> in the source tree: what genuine did to
// pgp2-home's ring (read only).
std::string pgp2_after(const std::string& folder, const std::string& name);

// Genuine left stale trust bytes after 09 (-krs) that its next -kc corrects
// (the folder's README): Piet's user ID 0x03 -> 0x00, his self-signature
// 0xc1 -> 0x40. The ring's bytes so corrected.
std::string corrected_09(const std::string& ring);

// Every packet of the file parses as PGP 2.x packets, the keys and
// signatures are version 2 or 3, and a trust packet follows every key, user ID
// and certification; the failure when not (empty when all is well).
std::string pgp2_ring_problem(const std::string& path);

}  // namespace pgp_test
