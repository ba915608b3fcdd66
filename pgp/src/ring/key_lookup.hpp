// The keys of a GnuPG ring that a message command needs, found by PGP's
// rules without listing the whole ring: pgp reads the ring itself (user
// IDs, key IDs, ring order) to see which keys a name or an ID selects, and
// asks gpg about those keys alone, as gpg lists them with validity, owner
// trust, the disabled flag and the secret-key mark. gpg lists them from a
// ring of just those key blocks in a home of pgp's own with a copy of the
// trust database; when that copy is not current (gpg would first build the
// database again in the user's home) they are listed in the user's home.
// A ring pgp cannot read itself is listed whole, as before.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridge/colons.hpp"
#include "cli/session.hpp"
#include "ring/ring_scan.hpp"

namespace pgp26 {

class KeyLookup {
  public:
    KeyLookup(const Session& session, std::string ring);

    // False when gpg could not list the ring (error() says why).
    bool ok();
    bool gpg_missing() const { return gpg_missing_; }
    // A listing of keys that gpg did not give whole (a gpg that died, a
    // damaged ring): the keys it would have given are not known.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Lists at once the first few keys each of these searches matches (one
    // gpg run for all the recipients of a message, not one each).
    void prefetch(const std::vector<std::string>& searches);
    // The n-th key (from 0, in ring order) that PGP's search matches;
    // nullptr after the last.
    const Key* match(std::string_view search, std::size_t n);
    // The key that has this key or subkey ID (the first in ring order);
    // without trust it may come without validity and owner trust (cheaper:
    // gpg then reads no trust database).
    const Key* by_id(std::uint64_t id, bool with_trust = true);
    // PGP's signing key: the most recently added key with a secret part
    // that is neither revoked nor expired and matches `wanted` (any key when
    // it is empty).
    const Key* signer(std::string_view wanted);

  private:
    bool scannable();
    // The scan entry i, reading the ring on as far as needed; false past
    // the last key (or when the ring could not be read: then whole_).
    bool have(std::size_t i);
    void scan_all();
    void list_whole_ring();
    // Lists the keys of these scan entries (ring order) that are not listed yet.
    void fetch(std::vector<std::size_t> entries, bool with_trust);
    bool fetch_apart(const std::vector<std::size_t>& entries, bool with_trust);
    void fetch_in_user_home(const std::vector<std::size_t>& entries);
    void take(std::vector<Key>&& keys, const std::vector<std::size_t>& entries,
              const std::vector<std::string>& secret_fingerprints, bool with_trust);
    std::vector<std::size_t> matching_entries(std::string_view search);
    const Key* listed(std::size_t entry) const;
    bool identified(std::size_t entry);
    bool listed_with_trust(std::size_t entry) const;

    const Session& session_;
    std::string ring_;
    bool tried_ = false;
    bool ok_ = false;
    bool gpg_missing_ = false;
    bool failed_ = false;
    std::string error_;
    // The ring read as far as a lookup needed, a key block at a time.
    std::unique_ptr<RingScanner> scanner_;
    bool scan_done_ = false;
    std::vector<ScannedKey> keys_;
    std::unique_ptr<RingBytes> bytes_;  // the ring, for the key packets hashed as needed
    struct Listed {
        std::unique_ptr<Key> key;  // nullptr: gpg does not list it
        bool with_trust = false;
    };
    std::unordered_map<std::size_t, Listed> listed_;  // scan entry -> gpg's key
    std::unordered_map<std::string, std::vector<std::size_t>> matches_;  // search -> entries
    // Without a scan: the whole ring as gpg lists it.
    bool whole_ = false;
    std::vector<Key> whole_keys_;
};

}  // namespace pgp26
