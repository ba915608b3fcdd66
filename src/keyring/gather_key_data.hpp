#pragma once
// Gathering PGP's view of the public key ring: PGP runs three times, with
// its standard output going into the three listing files of the PGP
// directory, while a box asks the user to wait.

namespace keyring {

// Wipes any earlier listings, then produces new ones; true when all three
// PGP runs could be started.
bool gather_key_data();

// Draws the wait box and runs PGP as
//   pgp -kv  * RING   > PGPDIR/OUTPUT.1
//   pgp -kc  * RING   > PGPDIR/OUTPUT.2
//   pgp -kvc * RING   > PGPDIR/OUTPUT.3
// each started directly with its argument vector (no batch file, no command
// interpreter, so that nothing in the ring path or the directory can change
// what runs). PGP's messages on standard error show over the box. Returns
// true when all three runs could be started; with no PGP directory nothing
// runs and the result is false. The box stays on the screen.
bool run_listing_batch();

}  // namespace keyring
