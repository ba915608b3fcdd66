#pragma once
// The screen shown at start-up when the public key ring file is missing.

namespace pgp_runner {

// Explains the key pair and asks whether to create it now; on yes runs PGP's
// key generation ("-kg"). True when the user chose to create it (whatever
// PGP's run gave), false when declined.
bool offer_key_pair();

}  // namespace pgp_runner
