// What pgp reads from an OpenPGP key ring itself, in one pass, so that it
// can find keys by PGP's rules and ask gpg about those keys alone instead of
// listing the whole ring: each key block's place in the file, its key IDs
// and fingerprint, its user IDs as gpg lists them, and, for the check, the
// certifications that gpg has not noted as checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ring/ring_file.hpp"

namespace pgp26 {

// A certification of a user ID (or a user ID revocation) in file order.
struct ScannedSignature {
    std::uint64_t offset = 0;  // the signature packet and its trust packet
    std::uint64_t length = 0;
    std::uint64_t issuer = 0;  // the signer's key ID, 0 when the signature names none
    std::uint32_t created = 0;
    std::uint8_t sig_class = 0;
    bool cached = false;    // gpg noted the result of a check in a trust packet
    bool checkable = false;  // a kind gpg checks only by looking the signer up (see ring_scan.cpp)
};

using Fingerprint = std::array<std::uint8_t, 20>;

// RIPEMD-160 of a user ID packet's body: how gpg's trust database names a
// user ID.
using NameHash = std::array<std::uint8_t, 20>;
NameHash name_hash(std::string_view user_id);

struct ScannedUserId {
    std::string text;  // as pgp reads it from gpg's colon listing
    std::vector<ScannedSignature> signatures;
    NameHash name_hash{};  // only when the scanner is asked for them
};

// 40 hex digits, as gpg writes a fingerprint.
std::string hex_fingerprint(const Fingerprint& fingerprint);

// Where a key packet's body is in the file.
struct KeyPacketPlace {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

struct ScannedKey {
    std::uint64_t offset = 0;  // the key block in the file
    std::uint64_t length = 0;
    std::uint32_t created = 0;
    bool version_4 = false;  // else a key gpg 2.2 does not list (no fingerprint here)
    // The key's fingerprint and key ID and its subkeys' IDs, once identified
    // (a hash of each key packet: a search by user ID needs none of them).
    bool identified = false;
    std::uint64_t key_id = 0;
    Fingerprint fingerprint{};
    std::vector<std::uint64_t> subkey_ids;
    KeyPacketPlace primary;
    std::vector<KeyPacketPlace> subkeys;
    std::vector<ScannedUserId> user_ids;
    std::vector<Fingerprint> revokers;  // designated revokers
    // A key block whose listing by gpg pgp can foresee: a version 4 key with
    // user IDs and subkeys and nothing else between them (no photo IDs), and
    // signatures of the kinds a listing shows under a user ID.
    bool plain = true;
};

struct RingScan {
    bool ok = false;  // the file was read to its end and every packet was well-formed
    std::vector<ScannedKey> keys;
    bool plain() const;  // every key block plain
};

// The ring read a key block at a time.
class RingScanner {
  public:
    // name_hashes: each user ID's name_hash too.
    RingScanner(const std::string& path, bool signatures, bool identify_keys,
                bool name_hashes = false);
    // The next key block; false after the last (or where the ring is not
    // well-formed: then ok() is false).
    bool next(ScannedKey& key);
    bool ok() const;

  private:
    enum class Under { nothing, key, user_id, subkey, other };
    bool finish_current(ScannedKey& out);
    void start_key(const RingPacket& p);
    void add_signature(const RingPacket& p);

    RingFileReader reader_;
    bool signatures_;
    bool identify_;
    bool name_hashes_;
    std::uint32_t now_;
    ScannedKey current_;
    bool have_ = false;
    bool stopped_ = false;  // not a key ring
    Under under_ = Under::nothing;
    int previous_ = 0;
    std::uint64_t end_ = 0;  // the end of the last packet read
    ScannedSignature* last_signature_ = nullptr;
};

// Reads the ring. With signatures, each user ID's signatures are kept too;
// with identify, every key is identified at once.
RingScan scan_ring(const std::string& path, bool signatures, bool identify = true);

// Identifies the key from its packets in the ring file (open as `ring`);
// false when they cannot be read.
bool identify(RingBytes& ring, ScannedKey& key);

// The bytes of a user ID as pgp has them from gpg's colon listing: gpg
// writes \n, \r, \f, \v, \b and NUL as those two-character escapes, which
// pgp keeps (it undoes \xHH and \\ only); every other byte comes back as it is.
std::string listed_user_id(std::string_view raw);

}  // namespace pgp26
