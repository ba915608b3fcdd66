#pragma once
// Which key a PGP command names, and whether PGP would take that key. Every
// command names a key by "0x" and its key ID, which PGP matches as a
// substring of each key's ID: before anything runs, the key must be the
// only listed key that the ID finds, and PGP must be willing to use it.

#include <string>
#include <string_view>

#include "keyring/key_ring.hpp"

namespace keys {

// "0x" and the key ID as the listing shows it (blanks around it left out).
std::string key_id_word(std::string_view key_id);

// True when PGP's search for the ID of key `number` (1-based) finds that
// key alone among the listed keys. Otherwise a box names the key and the
// others its ID finds, says that nothing has been done, and the result is
// false.
bool named_alone(const keyring::KeyRing& ring, int number);

// True when the key can be a recipient of a message: it is neither revoked
// nor disabled (PGP encrypts to neither) and its ID names it alone.
// Otherwise a box names the key and the reason, and the result is false.
bool may_be_recipient(const keyring::KeyRing& ring, int number);

// True when PGP finds the key for a key command other than disabling or
// enabling it: PGP passes over disabled keys in every other look-up of one
// key. For a disabled key a box says that it must be enabled first, and
// the result is false.
bool found_for_key_command(const keyring::KeyRing& ring, int number);

}  // namespace keys
