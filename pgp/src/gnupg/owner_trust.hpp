// Owner trust as gpg stores it (--export-ownertrust numbers, plus 128 for a
// disabled key).
#pragma once

#include <optional>
#include <string>

#include "bridge/gpg.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

constexpr int disabled_owner_trust = 128;

// The stored value for a fingerprint (0 when none is stored).
std::optional<int> stored_owner_trust(const GpgHome& home, const std::string& fingerprint);

// Stores the value (disabled bit included) with --import-ownertrust.
bool store_owner_trust(const GpgHome& home, const std::string& fingerprint, int value);

// gpg's value for PGP's owner trust: unknown 2, untrusted 3, marginal 4,
// complete 5, ultimate 6.
int owner_trust_value(OwnerTrust trust);

}  // namespace pgp26
