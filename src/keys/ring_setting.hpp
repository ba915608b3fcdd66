#pragma once
// The key ring that every PGP run of the program works on: the one the key
// browser shows (VelkorKeyFile, or the ring chosen with F5). PGP is told it
// on the command line, so that recipients, signers and the keys of key
// commands are looked up where the user saw them.

#include <string_view>

#include "keyring/listing_layout.hpp"
#include "pgp_runner/argument_string.hpp"

namespace keys {

// Whether the command line names the ring as a setting. Always for a ring
// other than PGP's own default one (PGP_DIR/pubring.pgp); for the default
// ring only when the listings are in the long layout (PGP 2.6 and later):
// PGP 2.3a, whose listings have six-digit key IDs, knows no PubRing
// setting, and before any listing it is not known which PGP runs, while
// the default ring is the one PGP takes anyway.
bool ring_setting_wanted(std::string_view ring, std::string_view pgp_dir,
                         const keyring::ListingLayout& layout);

// Appends " +pubring=RING" for the settings' key ring when it is wanted,
// by the settings and the key data of the run.
void add_the_ring(pgp_runner::ArgumentString& arguments);

}  // namespace keys
