#pragma once
// F4's "paste": a box into which the user pastes an armored public key
// block (the terminal's bracketed paste). Only a public key block whose
// armor checks out goes on to PGP; a secret key block, or anything else, is
// refused with a box before PGP runs. The block is written to a new file
// that only the user can read, made in TMPDIR where no file of its name
// was, and added with -ka on the ring shown; the file is wiped on every way
// out of that run, the program's end by a signal included.

namespace keys {

// Shows the box and adds what is pasted; true when PGP ran (the ring is
// then to be listed anew), false when the box was left or the paste was
// refused.
bool paste_a_key();

}  // namespace keys
