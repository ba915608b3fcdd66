#pragma once
// The user's own key, as PGP finds it by MyName: "0x" and digits are a part
// of a key ID, anything else a part of a user ID, both in any case.

#include <string_view>

#include "keyring/key_ring.hpp"

namespace keys {

// True when MyName (`my_name`, non-empty) names this key: its key ID holds
// the digits after a leading "0x", or its user ID holds the name.
bool my_name_names(std::string_view my_name, std::string_view user_id, std::string_view key_id);

// True when key `number` (from 1) is one of the user's own keys: PGP's key
// check marks it as on the secret key ring too ("*" in its trust table).
bool on_secret_ring(const keyring::KeyRing& ring, int number);

// True when a key of the ring that PGP would use (one that is not
// disabled) is MyName's.
bool ring_holds_my_key(const keyring::KeyRing& ring, std::string_view my_name);

// Before a message is written: when CONFIG.TXT's EncryptToSelf is on and
// MyName is set, but the ring shown holds no key of MyName's, a box says
// that PGP cannot encrypt the message to the user as well. (Without MyName
// PGP takes its first secret key, which the listings do not show.)
void say_if_own_key_is_missing();

}  // namespace keys
