// gpg1's check of the certifications in a ring (--check-sigs with MD5
// allowed), found again for each signature of the ring by key, user ID,
// signer, date and class, since gpg1 lists user IDs in an order of its own.
// A revocation right on the key has an empty user ID.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "cli/session.hpp"

namespace pgp26::pgp2 {

using CheckKey = std::tuple<std::uint64_t, std::string, std::uint64_t, std::int64_t, int>;
using CheckResults = std::multimap<CheckKey, char>;

// std::nullopt when gpg1 could not be run (its reason is on stderr then).
std::optional<CheckResults> check_certifications(const Session& session, const std::string& ring);

// gpg's check letter for one signature (each result is used once): '!'
// good, '-' bad, '%' malformed or of an unsupported kind, '?' or ' ' not
// checked.
char take_check(CheckResults& results, const CheckKey& key);

}  // namespace pgp26::pgp2
