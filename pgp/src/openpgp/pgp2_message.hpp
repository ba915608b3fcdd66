// Which messages only gpg1 reads, from their first packets: made by PGP 2.x
// for a key of a PGP 2.x secret ring, or conventionally encrypted by it.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace pgp26::openpgp {

// The key IDs of the secret keys in a ring file (empty when none, or when
// it cannot be read).
std::set<std::uint64_t> secret_key_ids(const std::string& path);

// A message that only gpg1 reads: conventionally encrypted by PGP 2.x
// (IDEA, no session key packet, or a session key packet for IDEA), or
// encrypted to a key of a PGP 2.x secret ring.
bool is_pgp2_message(const std::string& path, const std::string& secret_ring);

}  // namespace pgp26::openpgp
