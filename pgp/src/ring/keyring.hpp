// The public ring as gpg lists it, PGP's user-ID matching, and the
// "Key for user ID" block that the key commands show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/colons.hpp"
#include "cli/session.hpp"

namespace pgp26 {

enum class Listing {
    keys,                // keys and user IDs, no trust (fast)
    signatures,          // plus signatures, unchecked (fast)
    checked_signatures,  // plus gpg's check of every signature
    trust,               // keys with validity, owner trust and the secret-key mark
};

struct RingListing {
    bool ok = false;
    bool gpg_missing = false;
    std::string error;  // a one-line explanation when !ok
    std::vector<Key> keys;
};

std::vector<std::string> listing_arguments(Listing what);
// names: fingerprints (or other gpg names) to list instead of the whole ring.
RingListing list_ring(const Session& session, const std::string& ring, Listing what,
                      const std::vector<std::string>& names = {});

// PGP's search: an empty string (or "*") matches everything; "0x..." is a
// case-insensitive substring of the 8-digit key ID (longer forms may also
// give the end of the fingerprint); anything else a case-insensitive
// substring of a user ID.
bool is_whole_ring(std::string_view search);
bool key_id_search(std::string_view search);
bool user_id_matches(const Key& key, const UserId& uid, std::string_view search);
// The same for a key known by its ID and fingerprint and one of its user IDs.
bool user_id_matches(std::uint64_t key_id, std::string_view fingerprint, std::string_view text,
                     std::string_view search);
bool key_matches(const Key& key, std::string_view search);

// The first matching key in ring order; disabled keys only when asked, and
// never one that cannot be read.
const Key* find_key(const std::vector<Key>& keys, std::string_view search, bool include_disabled);

// The user ID PGP names a key by: the first matching one (or the first).
const UserId* primary_user_id(const Key& key);

// "\nKey for user ID: ...\nN-bit key, key ID X, created D\nAlso known as: ..."
std::string show_key_block(const Key& key);

// The secret key that signs: the most recently added secret key that
// matches -u, else MyName, else any (then *used_default is set, for PGP's
// note about "the most recently added key on your secret keyring"). The
// most recently added key stands first in a PGP 2.x ring (newest_first),
// last in gpg's.
const Key* signing_key(const Session& session, const std::vector<Key>& keys,
                       bool* used_default = nullptr, bool newest_first = false);

// The secret ring's name for messages (SecRing, else PGPPATH/secring.pgp).
std::string secret_ring_name(const Session& session);

// The ring a key command works on: the given argument, or the default ring.
// With completion, a name that does not exist and has no extension gets
// ".pgp" added (so "ring" finds "ring.pgp"); -kc does not do this.
enum class RingCompletion { none, add_pgp };
std::string ring_argument(const Session& session, std::size_t plain_index, RingCompletion rule);

}  // namespace pgp26
