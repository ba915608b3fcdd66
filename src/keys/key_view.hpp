#pragma once
// Which keys of the ring the key browser's list shows, and in which order:
// F7 cycles the order, F8 the filter. A view is the list of the shown
// keys' numbers (1-based positions in the key list), so that the list's
// items map to keys and back.

#include <string>
#include <string_view>
#include <vector>

#include "keyring/key_ring.hpp"
#include "keys/user_id_list.hpp"

namespace keys {

enum class KeyOrder {
    ring,      // as PGP lists the ring
    name,      // by the list entry, without regard to case or accents
    key_id,    // by key ID
    created,   // by creation date, oldest first
    validity,  // complete, marginal, unknown, undefined, untrusted, then the rest
};

enum class KeyFilter {
    all,
    mine,                 // the user's own keys: on the secret ring too (own_key.hpp)
    valid,                // PGP's validity is "complete"
    not_certified,        // no certification by any of the user's own keys
    revoked_or_disabled,  // revoked, or disabled
};

// The next order or filter in F7's or F8's cycle, round to the first.
KeyOrder next_order(KeyOrder order);
KeyFilter next_filter(KeyFilter filter);

// How the list's top edge names them: empty for ring order and all keys.
std::string_view order_label(KeyOrder order);
std::string_view filter_label(KeyFilter filter);
// Both in one text for the list's top edge (" by name, valid "); empty when
// both are the defaults.
std::string view_title(KeyOrder order, KeyFilter filter);

// True when key `number` passes the filter.
bool passes(const keyring::KeyRing& ring, int number, KeyFilter filter);

// The numbers of the keys 1..list.count that pass the filter, in the order;
// keys that the order ranks the same keep their ring order.
std::vector<int> make_key_view(const keyring::KeyRing& ring, const UserIdList& list, KeyOrder order,
                               KeyFilter filter);

}  // namespace keys
