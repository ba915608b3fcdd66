// Owner trust as gpg stores it (--export-ownertrust numbers, plus 128 for a
// disabled key), and PGP's four answers to the trust question.
#pragma once

#include <optional>
#include <string>

#include "bridge/gpg.hpp"

namespace pgp26 {

// The stored value for a fingerprint (0 when none is stored).
std::optional<int> stored_owner_trust(const GpgHome& home, const std::string& fingerprint);

// Stores the value (disabled bit included) with --import-ownertrust.
bool store_owner_trust(const GpgHome& home, const std::string& fingerprint, int value);

// PGP's owner-trust question about the owner of a key ("Make a
// determination in your own mind ..." up to "(1=I don't know. 2=No.
// 3=Usually. 4=Yes, always.) ? ").
std::string owner_trust_question(const std::string& user_id);

// PGP's answer 1..4 -> gpg's value: 1 unknown (2), 2 untrusted (3),
// 3 marginal (4), 4 complete (5).
std::optional<int> trust_for_answer(char answer);

}  // namespace pgp26
