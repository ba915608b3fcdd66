// OpenPGP (RFC 4880) packets for bench rings: Ed25519 primary keys with a
// Curve25519 encryption subkey, user IDs, and the signatures that bind them
// (self-signatures, certifications by other keys, subkey bindings, key
// revocations). Only what a generated ring needs; nothing here reads keys
// except the one unprotected secret key packet that gpg exports for the
// ring's owner.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace benchring {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::array<std::uint8_t, 32>;
using Fingerprint = std::array<std::uint8_t, 20>;

// An Ed25519 signing key with its public key packet body.
struct SigningKey {
    Seed secret{};
    std::array<std::uint8_t, 32> public_key{};
    std::uint32_t created = 0;
    Bytes body;  // the public key packet's body (version 4, EdDSA)
    Fingerprint fingerprint{};

    std::array<std::uint8_t, 8> key_id() const;
};

SigningKey make_signing_key(const Seed& secret, std::uint32_t created);

// The Curve25519 public point of a secret scalar.
std::array<std::uint8_t, 32> curve25519_public(const Seed& scalar);

// The body of a Curve25519 (ECDH) public subkey packet for the given point.
Bytes ecdh_subkey_body(const std::array<std::uint8_t, 32>& point, std::uint32_t created);

// A whole packet: old-format header (tag, length) and body.
Bytes packet(int tag, const Bytes& body);
Bytes user_id_packet(const std::string& user_id);

// Signature packets (version 4, EdDSA over SHA-256).
struct SelfSignatureOptions {
    std::uint32_t created = 0;
    std::uint32_t expires_after = 0;  // seconds after the key's creation; 0: never
    bool primary = false;
};
Bytes self_signature(const SigningKey& key, const std::string& user_id,
                     const SelfSignatureOptions& options);
Bytes certification(const SigningKey& signer, const SigningKey& target,
                    const std::string& user_id, std::uint32_t created);
Bytes subkey_binding(const SigningKey& key, const Bytes& subkey_body, std::uint32_t created);
Bytes key_revocation(const SigningKey& key, std::uint32_t created);

// The Ed25519 seed and creation time from the first secret key packet of an
// unprotected gpg export. False when the data holds no such packet.
bool read_unprotected_secret(const Bytes& exported, Seed& secret, std::uint32_t& created);

// Splits a packet stream into whole packets (header included).
std::vector<Bytes> split_packets(const Bytes& stream);
int packet_tag(const Bytes& whole_packet);

std::string hex(const std::uint8_t* data, std::size_t size);

}  // namespace benchring
