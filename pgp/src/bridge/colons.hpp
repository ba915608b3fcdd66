// gpg's colon listings (--with-colons --fixed-list-mode) read into compact
// records: primary keys with their user IDs and the signatures on them.
// Subkeys and their binding signatures are left out: PGP 2.x had none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

struct Signature {
    std::uint64_t signer = 0;  // 64-bit key ID of the signer
    std::int64_t date = 0;     // seconds since 1970, UTC
    char check = ' ';          // --check-sigs result: '!', '-', '?', '%'; ' ' when not checked
    std::string sig_class;     // "10x", "13x", ...
    // What the signature lends its key, as PGP's trust table shows it: the
    // signer's owner trust (gpg's letters, as for a key) and the mark of a
    // trust path ('c'). Filled in by the ring engines, not from a listing.
    char trust = '-';
    bool on_trust_path = false;
};

struct UserId {
    std::string text;  // decoded (gpg's \xHH escapes undone)
    char validity = '-';
    std::vector<Signature> signatures;
};

struct Key {
    std::uint64_t key_id = 0;
    std::int64_t created = 0;
    int bits = 0;
    int algorithm = 0;
    char validity = '-';     // pub field 2
    char owner_trust = '-';  // pub field 9
    bool disabled = false;   // 'D' in the usage field
    bool revoked = false;
    bool expired = false;
    bool has_secret = false;  // '+' in field 15 (--with-secret)
    bool readable = true;     // false: a PGP 2.x key packet pgp cannot read ('?' in listings)
    std::string fingerprint;  // 40 hex digits
    std::vector<UserId> user_ids;
    std::vector<std::uint64_t> subkeys;  // key IDs of the subkeys (messages name them)
    std::vector<int> subkey_bits;
};

// Parses a whole listing. Keys keep gpg's order, which is the ring's order.
std::vector<Key> parse_colon_listing(std::string_view text);

// Undoes gpg's C-style escapes in a colon field (\x3a for ':', \\ ...).
std::string unescape_colon_field(std::string_view field);

// The 8-hex-digit PGP key ID (the low 32 bits).
std::string short_key_id(std::uint64_t key_id);

}  // namespace pgp26
