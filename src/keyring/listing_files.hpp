#pragma once
// The temporary files that hold PGP's key listings, in the PGP directory,
// and how they are wiped: truncated to zero length, then erased.

#include <string>
#include <string_view>

namespace keyring {

// The names of the three listings, by number.
inline constexpr std::string_view listing_names[] = {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"};

// The PGP directory joined with a listing's name; n is 1, 2 or 3. The join
// is made in full, never cut to a capacity, so that it always names the
// file meant.
std::string listing_path(std::string_view pgp_dir, int n);

// Wipes the three listing files in the PGP directory. With no PGP
// directory nothing is wiped: no listing can have been written then, and a
// file of that name elsewhere is not ours.
void wipe_listings(std::string_view pgp_dir);

// Truncates a file to zero length, then erases it. A file that cannot be
// opened for reading (a missing one, a directory) is left alone; one that
// opens but then cannot be truncated or erased ends the program with the
// run-time error for it.
void wipe_file(std::string_view name);
// The same, giving the run-time error instead of ending the program with
// it (0: wiped, or left alone).
int wipe_file_error(std::string_view name);

}  // namespace keyring
