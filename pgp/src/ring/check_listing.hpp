// What -kc lists: every key (or the keys a search selects) with gpg's check
// of each certification, and for the whole ring the keys with validity,
// owner trust and the mark of an own ultimately trusted key.
//
// gpg's own check costs most where a certification's signer is not on the
// ring: gpg keeps no note of a signer it did not find and searches the whole
// ring again for each. pgp reads the ring itself first: a certification
// that gpg has not noted as checked, of a kind gpg checks by looking its
// signer up, whose signer is not on the ring, can only give "?". gpg checks
// everything else, in a home of pgp's own without the trust database (no
// check needs it), on a copy of the ring without those certifications;
// pgp puts them back in their places. A ring pgp does not read as gpg does
// (other packets, other key versions) is checked by gpg whole, as before.
//
// The trust comes from gpg's trust database, which pgp reads itself
// (ring/trust_database.hpp) while it is as gpg would use it; otherwise from
// gpg's listing in the user's home, which brings it up to date first. The
// listing is taken as gpg writes it, a key at a time, into compact records.
#pragma once

#include <string>
#include <string_view>

#include "cli/session.hpp"
#include "ring/checked_keys.hpp"

namespace pgp26 {

struct CheckedRing {
    bool ok = false;
    std::string error;  // a one-line explanation when !ok
    CheckedKeys keys;   // in ring order; for the whole ring with the trust table's values
};

// search empty: the whole ring, with the trust.
CheckedRing check_ring(const Session& session, const std::string& ring, std::string_view search);

}  // namespace pgp26
