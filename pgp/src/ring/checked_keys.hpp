// What -kc prints, as compact records: its check listing (each key with the
// user IDs it shows, each certification with its check) and its trust table
// (validity, owner trust, the marks). A ring of 10,000 keys is held in a few
// hundred kilobytes this way, where gpg's listing read into Key records
// takes many megabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridge/colons.hpp"

namespace pgp26 {

struct CheckedSignature {
    std::uint64_t signer = 0;
    std::uint32_t date = 0;
    char check = ' ';  // gpg's letter
    // What the signature lends its key in the trust table: the signer's
    // owner trust when the signer's key is fully valid, and the trust-path mark.
    char trust = '-';
    bool on_trust_path = false;
};

struct CheckedUserId {
    std::string text;
    char validity = '-';
    std::uint32_t first_signature = 0;  // in CheckedKeys::signatures
};

struct CheckedKey {
    std::uint64_t key_id = 0;
    std::uint32_t created = 0;
    std::int32_t bits = 0;
    char validity = '-';
    char owner_trust = '-';
    bool revoked = false;
    bool has_secret = false;
    bool readable = true;
    std::uint32_t first_user_id = 0;  // in CheckedKeys::user_ids
};

class CheckedKeys {
  public:
    std::vector<CheckedKey> keys;
    std::vector<CheckedUserId> user_ids;
    std::vector<CheckedSignature> signatures;
    std::string note;  // said before the trust table (a secret ring that is not there)

    // Room for so many keys, user IDs and signatures, so that the records
    // of a large ring are not moved (and held twice) as they grow.
    void reserve(std::size_t key_count, std::size_t user_id_count, std::size_t signature_count);
    // Appends the key with the user IDs the search selects (all for the
    // whole ring); a key none of whose user IDs a search selects is left out.
    // With `name`, the key's first user ID also names it as a signer.
    void add(const Key& key, std::string_view search, bool name = true);
    // A signer's name that no listed key gives (the first given counts).
    void add_name(std::uint64_t key_id, std::string_view name);
    // Ready for name(): after the last add.
    void index_names();
    // The signer's name: the first user ID of the first key with that ID.
    std::optional<std::string_view> name(std::uint64_t key_id) const;

    std::span<const CheckedUserId> user_ids_of(std::size_t key) const;
    std::span<const CheckedSignature> signatures_of(std::size_t user_id) const;
    std::span<CheckedUserId> user_ids_of(std::size_t key);
    std::span<CheckedSignature> signatures_of(std::size_t user_id);

  private:
    // key ID -> an index of user_ids (or of other_names_ + user_ids.size()).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> names_;
    std::vector<std::string> other_names_;
};

// A listing of Key records as -kc's records, with the trust of the whole
// ring's table as the trust listing gives it (validity, owner trust,
// secret-key mark; `trusted` empty for a search) and the signers' names.
CheckedKeys checked_keys(std::vector<Key>&& checked, const std::vector<Key>& trusted,
                         const std::unordered_map<std::uint64_t, std::string>& names,
                         std::string_view search);

// The trust of each signature as the table shows it, from the keys' own:
// the signer's owner trust when its key is fully valid ('f' or 'u'), and a
// trust path when the signature is good and that trust is marginal or
// better. Signers that no key gives keep '-'.
void lend_signers_trust(CheckedKeys& checked);

}  // namespace pgp26
