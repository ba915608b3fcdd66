#pragma once
// The recipient string from the check marks of the last list of persons.

#include <functional>

#include "keyring/key_ring.hpp"
#include "keys/recipient_string.hpp"

namespace keys {

// Fills `recipients` with the keys 1..count of the ring whose check mark
// `marked(i)` (i from 1) is set, in list order, each by its key ID. Each
// must be a key PGP encrypts to, named alone by its ID (may_be_recipient:
// a box says why not); and they must all fit (a box says so). Otherwise
// `recipients` is left empty and the result is false.
bool recipients_from_marks(const keyring::KeyRing& ring, int count, RecipientString& recipients,
                           const std::function<bool(int)>& marked);
// The same with the check marks of the last tag list, for the keys of the
// run's key data.
bool recipients_from_marks(int count, RecipientString& recipients);

}  // namespace keys
