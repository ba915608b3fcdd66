/*
 * Builds the packets of a generated OpenPGP ring as byte vectors and reads one secret key back.
 * make_signing_key comes first, since it fixes the body and fingerprint that later signatures hash
 * and name. The signature builders share one path: issuer_and_time starts the hashed subpackets,
 * hash_key and hash_user_id feed the signed objects to SHA-256, and finish_signature adds the
 * trailer, signs the digest and wraps the result with packet. Reading goes the other way:
 * split_packets cuts the stream and read_unprotected_secret walks the first secret key packet.
 */
#include "openpgp_packets.hpp"

#include <nettle/curve25519.h>
#include <nettle/eddsa.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

#include <cstring>

namespace benchring {
namespace {

constexpr std::uint8_t eddsa_algorithm = 22;
constexpr std::uint8_t ecdh_algorithm = 18;
constexpr std::uint8_t sha256_algorithm = 8;
// 1.3.6.1.4.1.11591.15.1 and 1.3.6.1.4.1.3029.1.5.1
constexpr std::uint8_t ed25519_oid[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xDA, 0x47, 0x0F, 0x01};
// Both OIDs lack the DER tag and length; the key bodies write sizeof as a length byte before them.
// Arcs above 127 take base-128 digits, with the top bit set on all but the last: 3029 is 23 * 128
// + 85, hence 0x97 0x55.
constexpr std::uint8_t cv25519_oid[] = {0x2B, 0x06, 0x01, 0x04, 0x01,
                                        0x97, 0x55, 0x01, 0x05, 0x01};

void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put16(Bytes& out, std::size_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void append(Bytes& out, const std::uint8_t* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
}

// A multiprecision integer: bit count, then the bytes without leading zeros.
void put_mpi(Bytes& out, const std::uint8_t* data, std::size_t size) {
    // Leading zeros must go before the bits are counted, since the count starts at the highest set
    // bit. All-zero or empty input ends with size 0 and writes only a zero count.
    while (size > 0 && *data == 0) {
        ++data;
        --size;
    }
    // The top byte is nonzero here, so the shift loop ends. The 33 bytes of a native point start
    // with 0x40: 264 bits less one shift gives 263.
    std::size_t bits = size * 8;
    if (size > 0)
        for (std::uint8_t top = data[0]; (top & 0x80) == 0; top = static_cast<std::uint8_t>(top << 1))
            --bits;
    put16(out, bits);
    append(out, data, size);
}

// A native curve point (0x40 prefix) as an MPI.
void put_point(Bytes& out, const std::array<std::uint8_t, 32>& point) {
    // The nonzero prefix keeps put_mpi from stripping leading zeros of the point, so a point takes
    // 35 bytes whatever its value: a two-byte count and 33 bytes.
    std::uint8_t native[33];
    native[0] = 0x40;
    std::memcpy(native + 1, point.data(), point.size());
    put_mpi(out, native, sizeof native);
}

void subpacket(Bytes& out, std::uint8_t type, const Bytes& data) {
    // The length counts the type byte as well, so an 8-byte key ID gets length 9. From 192 on, the
    // format needs a longer length form, which is not written here.
    out.push_back(static_cast<std::uint8_t>(data.size() + 1));  // always < 192 here
    out.push_back(type);
    out.insert(out.end(), data.begin(), data.end());
}
Bytes be32(std::uint32_t v) {
    Bytes b;
    put32(b, v);
    return b;
}

// The 0x99 and two-byte length are fixed framing for hashing, whatever header the packet itself
// gets, so callers pass a bare body. Primary keys and subkeys are hashed alike.
void hash_key(sha256_ctx& ctx, const Bytes& body) {
    const std::uint8_t head[3] = {0x99, static_cast<std::uint8_t>(body.size() >> 8),
                                  static_cast<std::uint8_t>(body.size())};
    sha256_update(&ctx, 3, head);
    sha256_update(&ctx, body.size(), body.data());
}
void hash_user_id(sha256_ctx& ctx, const std::string& user_id) {
    Bytes head{0xB4};
    put32(head, static_cast<std::uint32_t>(user_id.size()));
    sha256_update(&ctx, head.size(), head.data());
    sha256_update(&ctx, user_id.size(), reinterpret_cast<const std::uint8_t*>(user_id.data()));
}

// Finishes a signature whose hash context already holds the signed objects:
// adds the hashed part and trailer, signs the digest, builds the packet.
Bytes finish_signature(sha256_ctx& ctx, const SigningKey& signer, std::uint8_t type,
                       const Bytes& hashed_subpackets) {
    // These bytes serve twice: they are hashed here and later open the packet body. The two uses
    // must stay identical or the signature will not verify.
    Bytes hashed{4, type, eddsa_algorithm, sha256_algorithm};
    put16(hashed, hashed_subpackets.size());
    hashed.insert(hashed.end(), hashed_subpackets.begin(), hashed_subpackets.end());
    sha256_update(&ctx, hashed.size(), hashed.data());
    // The trailer's length covers the hashed part only, not the signed objects or the trailer
    // itself. A certification has 29 bytes of subpackets, so it is 6 + 29 = 35.
    Bytes trailer{4, 0xFF};
    put32(trailer, static_cast<std::uint32_t>(hashed.size()));
    sha256_update(&ctx, trailer.size(), trailer.data());
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::uint8_t signature[ED25519_SIGNATURE_SIZE];
    ed25519_sha512_sign(signer.public_key.data(), signer.secret.data(), sizeof digest, digest,
                        signature);

    Bytes body = hashed;
    const auto id = signer.key_id();
    // This part is added after signing and is not covered by the signature; the issuer fingerprint
    // in the hashed part is.
    Bytes unhashed;
    subpacket(unhashed, 16, Bytes(id.begin(), id.end()));  // issuer key ID
    put16(body, unhashed.size());
    body.insert(body.end(), unhashed.begin(), unhashed.end());
    body.push_back(digest[0]);
    body.push_back(digest[1]);
    // The two halves of the signature are separate MPIs. put_mpi may drop leading zeros from
    // either, so the packet length can vary and a reader must pad back to 32 bytes.
    put_mpi(body, signature, 32);
    put_mpi(body, signature + 32, 32);
    return packet(2, body);
}

Bytes issuer_and_time(const SigningKey& signer, std::uint32_t created) {
    Bytes subs;
    Bytes fpr{4};
    append(fpr, signer.fingerprint.data(), signer.fingerprint.size());
    subpacket(subs, 33, fpr);  // issuer fingerprint
    subpacket(subs, 2, be32(created));
    return subs;
}

}  // namespace

std::array<std::uint8_t, 8> SigningKey::key_id() const {
    std::array<std::uint8_t, 8> id{};
    std::memcpy(id.data(), fingerprint.data() + 12, 8);
    return id;
}

// The order matters: the body needs the public key, and the fingerprint hashes the finished body.
// The creation time is part of that body, so the same seed with another time gives another
// fingerprint and key ID.
SigningKey make_signing_key(const Seed& secret, std::uint32_t created) {
    SigningKey key;
    key.secret = secret;
    key.created = created;
    ed25519_sha512_public_key(key.public_key.data(), secret.data());
    key.body = {4};
    put32(key.body, created);
    key.body.push_back(eddsa_algorithm);
    key.body.push_back(sizeof ed25519_oid);
    append(key.body, ed25519_oid, sizeof ed25519_oid);
    put_point(key.body, key.public_key);

    sha1_ctx ctx;
    sha1_init(&ctx);
    const std::uint8_t head[3] = {0x99, static_cast<std::uint8_t>(key.body.size() >> 8),
                                  static_cast<std::uint8_t>(key.body.size())};
    sha1_update(&ctx, 3, head);
    sha1_update(&ctx, key.body.size(), key.body.data());
    sha1_digest(&ctx, key.fingerprint.size(), key.fingerprint.data());
    return key;
}

std::array<std::uint8_t, 32> curve25519_public(const Seed& scalar) {
    std::array<std::uint8_t, 32> point{};
    curve25519_mul_g(point.data(), scalar.data());
    return point;
}

Bytes ecdh_subkey_body(const std::array<std::uint8_t, 32>& point, std::uint32_t created) {
    Bytes body{4};
    put32(body, created);
    body.push_back(ecdh_algorithm);
    body.push_back(sizeof cv25519_oid);
    append(body, cv25519_oid, sizeof cv25519_oid);
    put_point(body, point);
    // KDF parameters: SHA-256 and AES-128.
    const std::uint8_t kdf[] = {3, 1, sha256_algorithm, 7};
    append(body, kdf, sizeof kdf);
    return body;
}

Bytes packet(int tag, const Bytes& body) {
    Bytes out;
    // Old-format tags have four bits, so tag must be below 16. The low two bits select a length of
    // 1, 2 or 4 bytes: tag 2 with a 300-byte body starts 0x89 0x01 0x2C.
    const auto t = static_cast<std::uint8_t>(0x80 | (tag << 2));
    if (body.size() < 256) {
        out = {t, static_cast<std::uint8_t>(body.size())};
    } else if (body.size() < 65536) {
        out = {static_cast<std::uint8_t>(t | 1)};
        put16(out, body.size());
    } else {
        out = {static_cast<std::uint8_t>(t | 2)};
        put32(out, static_cast<std::uint32_t>(body.size()));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes user_id_packet(const std::string& user_id) {
    return packet(13, Bytes(user_id.begin(), user_id.end()));
}

Bytes self_signature(const SigningKey& key, const std::string& user_id,
                     const SelfSignatureOptions& options) {
    Bytes subs = issuer_and_time(key, options.created);
    subpacket(subs, 27, {0x03});  // certify and sign
    if (options.expires_after != 0) subpacket(subs, 9, be32(options.expires_after));
    subpacket(subs, 11, {9, 8, 7, 2});      // preferred ciphers
    subpacket(subs, 21, {10, 9, 8, 11, 2});  // preferred hashes
    subpacket(subs, 22, {2, 3, 1});          // preferred compression
    subpacket(subs, 30, {0x01});             // features: modification detection
    subpacket(subs, 23, {0x80});             // key server: no-modify
    if (options.primary) subpacket(subs, 25, {1});
    sha256_ctx ctx;
    sha256_init(&ctx);
    // The key goes in before the user ID. Verifiers hash in this order, so a swap would break the
    // signature.
    hash_key(ctx, key.body);
    hash_user_id(ctx, user_id);
    return finish_signature(ctx, key, 0x13, subs);
}

// The target's body is hashed, but the signer's secret signs and the signer's fingerprint is
// named. Type 0x10 makes no statement on how carefully the identity was checked.
Bytes certification(const SigningKey& signer, const SigningKey& target,
                    const std::string& user_id, std::uint32_t created) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    hash_key(ctx, target.body);
    hash_user_id(ctx, user_id);
    return finish_signature(ctx, signer, 0x10, issuer_and_time(signer, created));
}

Bytes subkey_binding(const SigningKey& key, const Bytes& subkey_body, std::uint32_t created) {
    Bytes subs = issuer_and_time(key, created);
    subpacket(subs, 27, {0x0C});  // encrypt communications and storage
    sha256_ctx ctx;
    sha256_init(&ctx);
    // The primary key is hashed first, then the subkey; verifiers of type 0x18 do the same.
    hash_key(ctx, key.body);
    hash_key(ctx, subkey_body);
    return finish_signature(ctx, key, 0x18, subs);
}

Bytes key_revocation(const SigningKey& key, std::uint32_t created) {
    Bytes subs = issuer_and_time(key, created);
    subpacket(subs, 29, {0x00});  // reason: none given
    sha256_ctx ctx;
    sha256_init(&ctx);
    hash_key(ctx, key.body);
    return finish_signature(ctx, key, 0x20, subs);
}

std::vector<Bytes> split_packets(const Bytes& stream) {
    std::vector<Bytes> packets;
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::uint8_t ctb = stream[at];
        if ((ctb & 0x80) == 0) break;
        std::size_t header = 0, length = 0;
        if ((ctb & 0x40) != 0) {  // new format
            if (at + 1 >= stream.size()) break;
            const std::uint8_t first = stream[at + 1];
            if (first < 192) {
                header = 2;
                length = first;
            } else if (first < 224 && at + 2 < stream.size()) {
                header = 3;
                // Two-byte lengths begin at 192, where one-byte ones end: 193 then 10 gives 256 +
                // 10 + 192 = 458.
                length = ((first - 192u) << 8) + stream[at + 2] + 192u;
            } else if (first == 255 && at + 5 < stream.size()) {
                header = 6;
                length = (std::size_t{stream[at + 2]} << 24) | (std::size_t{stream[at + 3]} << 16) |
                         (std::size_t{stream[at + 4]} << 8) | stream[at + 5];
            } else {
                break;  // partial lengths never occur in key material
            }
        } else {
            const int type = ctb & 3;
            const std::size_t bytes = type == 0 ? 1 : type == 1 ? 2 : type == 2 ? 4 : 0;
            if (bytes == 0 || at + bytes >= stream.size()) break;
            header = 1 + bytes;
            for (std::size_t i = 0; i < bytes; ++i)
                length = (length << 8) | stream[at + 1 + i];
        }
        // A packet cut short by the end of the stream is dropped. Otherwise at grows by at least
        // 2, so the loop ends.
        if (at + header + length > stream.size()) break;
        packets.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                             stream.begin() + static_cast<std::ptrdiff_t>(at + header + length));
        at += header + length;
    }
    return packets;
}

int packet_tag(const Bytes& p) {
    if (p.empty()) return -1;
    // The new format keeps the tag in the low six bits, the old one in bits 2 to 5: 0xC5 and 0x95
    // both give 5.
    return (p[0] & 0x40) != 0 ? (p[0] & 0x3F) : ((p[0] >> 2) & 0x0F);
}

// The first packet with tag 5 decides the result; later ones are not tried. secret changes only on
// success, but created may already be set when a later check fails.
bool read_unprotected_secret(const Bytes& exported, Seed& secret, std::uint32_t& created) {
    for (const Bytes& p : split_packets(exported)) {
        if (packet_tag(p) != 5) continue;
        // Skip the header to the body.
        std::size_t at = (p[0] & 0x40) != 0 ? (p[1] < 192 ? 2 : p[1] < 224 ? 3 : 6)
                                            : 1 + ((p[0] & 3) == 0 ? 1 : (p[0] & 3) == 1 ? 2 : 4);
        auto need = [&](std::size_t n) { return at + n <= p.size(); };
        if (!need(6) || p[at] != 4 || p[at + 5] != eddsa_algorithm) return false;
        created = (std::uint32_t{p[at + 1]} << 24) | (std::uint32_t{p[at + 2]} << 16) |
                  (std::uint32_t{p[at + 3]} << 8) | p[at + 4];
        at += 6;
        if (!need(1)) return false;
        at += 1 + std::size_t{p[at]};  // curve OID
        if (!need(2)) return false;
        // Skips the two-byte bit count and the point, rounding bits up to bytes: 263 bits are (263
        // + 7) / 8 = 33 bytes.
        at += 2 + (((std::size_t{p[at]} << 8) | p[at + 1]) + 7) / 8;  // public point
        if (!need(1) || p[at] != 0) return false;                      // not protected
        ++at;
        if (!need(2)) return false;
        const std::size_t bytes = (((std::size_t{p[at]} << 8) | p[at + 1]) + 7) / 8;
        at += 2;
        if (bytes > 32 || !need(bytes)) return false;
        // An MPI is stored without its leading zeros, so the seed is right-aligned: 31 bytes land
        // at offset 1 behind one zero.
        secret.fill(0);
        std::memcpy(secret.data() + (32 - bytes), p.data() + at, bytes);
        return true;
    }
    return false;
}

std::string hex(const std::uint8_t* data, std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

}  // namespace benchring
