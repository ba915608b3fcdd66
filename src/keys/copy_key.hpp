#pragma once
// F6 in the key browser: a small menu that copies the highlighted key's ID,
// its fingerprint or its public key block (as PGP's -kxa writes it) to the
// terminal's clipboard, by the OSC 52 sequence, which reaches the terminal
// the user sits at over ssh too. A row of the screen says what was copied.

#include <string>
#include <string_view>

#include "keyring/key_ring.hpp"

namespace keys {

// The menu's items, 1 to 3.
namespace copy_choice {
constexpr int key_id = 1, fingerprint = 2, public_key = 3;
}

// Shows the menu for key `number` (from 1) of the ring and copies the
// choice; then puts back the browser's screen (snapshot 9) and says on
// `message_row` what was copied, or why nothing was. A public key is
// extracted by PGP (-kxa, on the ring shown) into a file in a new private
// folder under TMPDIR, which is wiped and removed at once; PGP runs without
// the terminal, as the listings do.
void copy_key_menu(const keyring::KeyRing& ring, int number, int message_row);

// The public key block of key `number`, extracted by PGP; empty after a box
// that says why it could not be (the key is disabled, its ID names another
// key too, PGP failed).
std::string extract_public_key(const keyring::KeyRing& ring, int number);

}  // namespace keys
