// gpg's own failure messages ("gpg: ...") never reach the user: the causes a
// user can bring about are told in PGP's words instead, and our own words
// where PGP had none (a full disk, a folder that cannot be written, a gpg
// that died).
#pragma once

#include <string>

#include "bridge/gpg.hpp"

namespace pgp26 {

// Why a gpg run failed, as one line of our words, when the cause is one a
// user can act on; empty otherwise.
std::string gpg_failure_cause(const GpgResult& result);

// The same on lines of their own ("\n...\n"), as PGP set its errors off
// ("\nDisk full.\n", "\nFile write error.\n"); empty otherwise.
std::string gpg_failure_words(const GpgResult& result);

// How a listing of a ring ended: whole, or why not. A listing that is not
// whole is never shown: gpg stops at the first key it cannot read, and a
// part of a ring would be taken for all of it.
enum class ListingEnd {
    whole,
    unreadable_ring,  // damaged, or not a key ring
    other_failure,    // a full disk, a folder that cannot be written, a gpg that died, ...
};
// names_given: the listing asked for some keys by name (gpg exits 2 when
// one of them is not on the ring, which is no failure).
ListingEnd listing_end(const GpgResult& result, bool names_given);

// The one-line explanation of a listing that is not whole.
std::string listing_failure(const GpgResult& result, const std::string& ring);

}  // namespace pgp26
