#pragma once
// The key data of the run: PGP's view of the public key ring, gathered and
// parsed at start-up and again after every change to the ring. The parsed
// key ring is the one instance that the key management screens read.

#include "keyring/key_ring.hpp"

namespace keys {

// The key ring of the last parse (empty before the first).
const keyring::KeyRing& key_data();

// Wipes any earlier listings, shows the wait box (drawn again after each
// run), runs PGP for the three listings with the settings' program,
// directory and key ring, and reads them back (the files are wiped at
// once). gathered_ok is true when all three runs could be started and none
// failed; a failed listing (PGP's exit status says so) shows the key data
// error screen with the reason first. When PGP's check asked its
// maintenance question (which it cannot ask while it lists), a box says so
// and offers to run the check on the screen, where PGP asks and the user
// answers; the key data are then gathered again.
keyring::Listings gather_key_data();

// Parses the listings into key_data (the layout decided by an earlier parse
// stays when the fingerprint listing is missing), then shows the key data
// error screen once for each header line missing from a listing.
void parse_key_listings(keyring::Listings listings);

// Empties the four lists of key_data; the layout and the longest name stay
// until the next parse.
void free_key_lists();

// Wipes the listing files in the PGP directory (at the end of the run).
void wipe_listings();

}  // namespace keys
