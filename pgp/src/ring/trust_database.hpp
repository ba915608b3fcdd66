// gpg's trust database (trustdb.gpg) read by pgp itself, for the validity
// and owner trust that -kc's trust table shows. gpg's own listing looks each
// key up in it with a read of 40 bytes at a time (about a hundred reads a
// key on a ring of 10,000), which costs more than the rest of -kc together;
// pgp reads the file once and finds a key the way gpg does: through the
// file's hash table by fingerprint, then the key's list of user-ID
// validities by the RIPEMD-160 hash of each user ID.
//
// What a listing in the user's home would show only holds while gpg would
// not build the database again before listing: read() refuses a database
// whose check is due, or that was built with another trust model or other
// trust numbers, and one it does not read exactly as gpg does (then gpg
// lists, as before).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ring/ring_scan.hpp"

namespace pgp26 {

struct TrustNumbers {
    long marginals_needed = 2;
    long completes_needed = 1;
    long cert_depth = 4;
};

// One key's trust: its owner trust and the validity of each of its user
// IDs that gpg has worked out.
struct KeyTrustRecord {
    std::uint8_t owner_trust = 0;      // with gpg's flags (128: disabled)
    std::uint8_t min_owner_trust = 0;  // from trust signatures
    std::vector<std::pair<NameHash, std::uint8_t>> validities;
};

class TrustDatabase {
  public:
    // The database in `bytes`, as gpg would use it at `now`; std::nullopt
    // when gpg would build it again first or does not read it so.
    static std::optional<TrustDatabase> parse(std::string bytes, const TrustNumbers& numbers,
                                              std::int64_t now);
    // The same for the file (std::nullopt also when there is none).
    static std::optional<TrustDatabase> read(const std::string& path, const TrustNumbers& numbers,
                                             std::int64_t now);

    // The key's record; std::nullopt when it has none. False `ok` when the
    // record is not as gpg writes it (gpg would stop there).
    std::optional<KeyTrustRecord> find(const Fingerprint& fingerprint, bool& ok) const;

  private:
    TrustDatabase() = default;
    bool index_table(std::uint32_t table, std::size_t level, Fingerprint& path);
    bool index_item(std::uint32_t item, std::size_t level, const Fingerprint& path);
    bool record(std::uint32_t number, std::string_view& into) const;
    bool visit();

    std::string bytes_;
    // Every trust record gpg's hash table leads to, by fingerprint (the
    // first of the table's order for a fingerprint).
    std::vector<std::pair<Fingerprint, std::uint32_t>> index_;
    std::size_t visits_ = 0;
};

// gpg's letters for trust values ('-' unknown, 'e', 'q', 'n', 'm', 'f', 'u').
char trust_letter(unsigned value);

// What gpg's listing in the user's home shows for a key, from its state as
// a listing without trust gives it (`key_state`: the validity letter of
// the "pub" record, 'i', 'r', 'e' or none; each user ID's, 'r', 'e' or
// another) and its trust record (nullptr: none).
struct ListedTrust {
    char validity = '-';
    char owner_trust = '-';
    std::string user_ids;  // one letter each, in the listing's order
};
ListedTrust listed_trust(const KeyTrustRecord* record, char key_state,
                         const std::vector<std::pair<char, NameHash>>& user_ids);

}  // namespace pgp26
