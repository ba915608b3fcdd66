// A PGP 2.x key ring file as PGP itself keeps it: every packet with its
// bytes exactly as they stand, grouped into key blocks, and the trust packet
// that PGP writes after every key, user ID and signature. Reading and
// writing back an untouched ring gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "openpgp/packet_facts.hpp"

namespace pgp26::pgp2 {

constexpr int tag_pk_session_key = 1;
constexpr int tag_signature = 2;
constexpr int tag_sk_session_key = 3;
constexpr int tag_secret_key = 5;
constexpr int tag_public_key = 6;
constexpr int tag_secret_subkey = 7;
constexpr int tag_conventional = 9;
constexpr int tag_trust = 12;
constexpr int tag_user_id = 13;
constexpr int tag_public_subkey = 14;

// One packet: header and body as they stand in the file.
struct RawPacket {
    int tag = 0;
    std::string bytes;
    std::size_t header = 0;  // length of the header within bytes
    std::string_view body() const { return std::string_view(bytes).substr(header); }
};

// The packets of a binary stream, old-format (PGP 2.x) and new-format
// headers alike. std::nullopt when a header or a length runs past the end,
// or a packet has a partial or indeterminate length (never in a key ring).
std::optional<std::vector<RawPacket>> read_ring_packets(std::string_view data);

// The packet header PGP 2.x writes: an old-format header with the shortest
// length field that fits.
RawPacket make_packet(int tag, std::string_view body);

// b0 01 XX: a one-byte trust packet, as PGP writes it.
RawPacket trust_packet(std::uint8_t value);

using openpgp::KeyFacts;
using openpgp::SignatureFacts;
KeyFacts read_key_facts(const RawPacket& packet);
SignatureFacts read_signature_facts(const RawPacket& packet);

// The place of a packet and of the trust packet that follows it.
struct Entry {
    std::size_t packet = 0;
    std::optional<std::size_t> trust;
};

struct UserIdEntry {
    Entry entry;
    std::vector<Entry> signatures;
};

// A key packet and everything up to the next key packet.
struct KeyBlock {
    std::vector<RawPacket> packets;
    // Derived by index_block() from packets:
    KeyFacts facts;
    std::optional<std::size_t> key_trust;
    std::vector<Entry> key_signatures;  // directly on the key: revocations
    std::vector<UserIdEntry> user_ids;
    bool has_subkeys = false;           // an OpenPGP key's subkeys follow
};

// Re-derives a block's facts and entries from its packets.
void index_block(KeyBlock& block);

struct RingFile {
    std::vector<RawPacket> leading;  // packets before the first key (kept as they are)
    std::vector<KeyBlock> keys;
};

std::optional<RingFile> parse_ring(std::string_view data);
std::string ring_bytes(const RingFile& ring);

// The file read and parsed; std::nullopt when it cannot be read or parsed.
std::optional<RingFile> read_ring_file(const std::string& path);

// A key file, binary or armored (every public key block in it, each with a
// right checksum); std::nullopt when it cannot be read, a block is damaged
// or it holds no packets.
std::optional<RingFile> read_key_file(const std::string& path);

// A user ID's text, a trust packet's value.
std::string user_id_text(const KeyBlock& block, const UserIdEntry& uid);
std::optional<std::uint8_t> trust_value(const KeyBlock& block, const std::optional<std::size_t>& trust);

// Sets (or inserts) the trust packet of an entry; the block is re-indexed.
void set_trust(KeyBlock& block, Entry entry, std::uint8_t value);

// Gives every key, user ID and certification of the block a trust packet
// (value 0 where one is missing), as PGP 2.x needs it in a public ring.
void add_missing_trust(KeyBlock& block);

// Adds a certification under the user ID, as PGP 2.x adds the ones it makes:
// right after the user ID (and its trust packet), before the older
// signatures, with a trust packet; the block is re-indexed.
void add_certification(KeyBlock& block, std::size_t user_id, const RawPacket& signature,
                       std::uint8_t trust_byte);

// The block without its trust packets: what a key file holds.
std::string block_without_trust(const KeyBlock& block);

// The 16-hex-digit key ID ("0x" + this names a key to gpg).
std::string long_id(std::uint64_t key_id);

}  // namespace pgp26::pgp2
