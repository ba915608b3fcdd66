#pragma once
// F2 in the key browser: a menu of six PGP commands on the current key, the
// creation of a new key pair, the change of the user's own pass phrase and
// Quit, with F1 help for each item.

#include <cstdint>
#include <string_view>

#include "codec/fixed_text.hpp"
#include "keyring/key_ring.hpp"

namespace keys {

// The menu's items, 1 to 9.
namespace key_operation {
constexpr int remove = 1, extract = 2, edit_trust = 3, certify = 4, remove_signatures = 5,
              disable = 6, new_key_pair = 7, pass_phrase = 8, quit = 9;
}

// Shows the menu and runs the chosen operation on key `number` (from 1) of
// the ring.
void key_operations_menu(const keyring::KeyRing& ring, int number);
// The menu's key callback: F1 shows the highlighted item's help.
void key_operations_help(std::uint8_t& key, int item, int& exit_code);
// Runs operation 1..8 on key `number` of the ring, which PGP is given as
// "0x" and its key ID. Nothing runs, and a box says why, when that ID would
// find another listed key too, or when the key is disabled and the
// operation is not the one that enables it (PGP finds no disabled key for
// the others). A new key pair (-kg) names no key. The pass phrase is
// changed (-ke, where PGP asks) on the user's own key: the highlighted one
// when it is the user's, else the ring's only key of the user's; with none
// or several of them a box says so. The operations that change the ring
// (all but copying) end the browser's list and ask for a fresh listing of
// the ring; copying, and every operation that did not run, put back the
// browser's screen as it was (snapshot 9).
void run_key_operation(int choice, const keyring::KeyRing& ring, int number);

// "File name to extract key to: "; false when the user left with Esc or
// typed nothing. The name may be a whole path.
bool ask_extract_file_name(codec::PathText& name);

}  // namespace keys
