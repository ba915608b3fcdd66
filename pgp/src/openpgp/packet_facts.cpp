/*
 * Picks numbers such as the version, creation time and signer out of the body of a key or
 * signature packet. Both readers start from a struct of defaults, fill it as they move through the
 * body and set `readable` last, so an early return leaves it false with some fields perhaps
 * already filled. Sizes are checked before each read of several bytes, because big_endian does no
 * checking of its own.
 */
#include "openpgp/packet_facts.hpp"

#include <optional>

#include "openpgp/bytes.hpp"

namespace pgp26::openpgp {

namespace {

// An MPI at `at`: its bit count and where its bytes begin and end.
struct Mpi {
    int bits = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The two-byte prefix counts bits, so the byte length rounds up: 1024 bits take (1024 + 7) / 8 =
// 128 bytes, 1025 bits take 129. Gives std::nullopt when the prefix or the number itself runs past
// body.
std::optional<Mpi> read_mpi(std::string_view body, std::size_t at) {
    if (at + 2 > body.size()) return std::nullopt;
    Mpi mpi;
    mpi.bits = static_cast<int>(big_endian(body, at, 2));
    mpi.begin = at + 2;
    mpi.end = mpi.begin + (static_cast<std::size_t>(mpi.bits) + 7) / 8;
    if (mpi.end > body.size()) return std::nullopt;
    return mpi;
}

bool is_rsa(int algorithm) {
    return algorithm >= 1 && algorithm <= 3;
}

// Signature subpackets of an OpenPGP (version 4) signature: creation time
// and issuer.
void read_subpackets(std::string_view area, SignatureFacts& facts) {
    std::size_t at = 0;
    while (at < area.size()) {
        std::size_t length = byte_at(area, at);
        std::size_t header = 1;
        // Unlike in a packet header, 224 to 254 also begin a two-byte length here. Bytes 193 and
        // 10 give (1 << 8) + 10 + 192 = 458.
        if (length >= 192 && length < 255) {
            if (at + 1 >= area.size()) return;
            length = ((length - 192) << 8) + byte_at(area, at + 1) + 192;
            header = 2;
        } else if (length == 255) {
            if (at + 5 > area.size()) return;
            length = big_endian(area, at + 1, 4);
            header = 5;
        }
        // The length counts the type byte, so 0 would leave sub empty and the read of its type out
        // of range.
        if (length == 0 || at + header + length > area.size()) return;
        std::string_view sub = area.substr(at + header, length);
        // The top bit only marks a subpacket as critical, so 0x82 is type 2 as well.
        int type = static_cast<int>(byte_at(sub, 0) & 0x7F);
        if (type == 2 && sub.size() >= 5) facts.created = static_cast<std::int64_t>(big_endian(sub, 1, 4));
        if (type == 16 && sub.size() >= 9) facts.signer = big_endian(sub, 1, 8);
        at += header + length;
    }
}

}  // namespace

KeyFacts read_key_facts(int tag, std::string_view body) {
    KeyFacts facts;
    facts.secret = tag == 5 || tag == 7;  // a secret key or subkey
    if (body.empty()) return facts;
    facts.version = static_cast<int>(byte_at(body, 0));
    std::size_t numbers = 0;
    if (facts.version == 2 || facts.version == 3) {
        // Bytes 5 and 6 hold the validity period, which is passed over; version 4 has none, so its
        // algorithm and first number come two bytes earlier.
        if (body.size() < 8) return facts;
        facts.created = static_cast<std::int64_t>(big_endian(body, 1, 4));
        facts.algorithm = static_cast<int>(byte_at(body, 7));
        numbers = 8;
    } else if (facts.version == 4) {
        if (body.size() < 6) return facts;
        facts.created = static_cast<std::int64_t>(big_endian(body, 1, 4));
        facts.algorithm = static_cast<int>(byte_at(body, 5));
        numbers = 6;
    } else {
        return facts;
    }
    auto first = read_mpi(body, numbers);
    if (!first) return facts;
    facts.bits = first->bits;
    // A version 4 key ID comes from a hash of the key, not from the modulus, so key_id stays 0
    // there even when the result is readable.
    if (facts.version != 4 && is_rsa(facts.algorithm)) {
        std::size_t bytes = first->end - first->begin;
        // With a shorter modulus the eight bytes read below would begin before it.
        if (bytes < 8) return facts;
        facts.key_id = big_endian(body, first->end - 8, 8);
    }
    facts.readable = true;
    return facts;
}

SignatureFacts read_signature_facts(std::string_view body) {
    SignatureFacts facts;
    if (body.empty()) return facts;
    facts.version = static_cast<int>(byte_at(body, 0));
    if (facts.version == 2 || facts.version == 3) {
        // Byte 1 is the length of the hashed part, which is 5: one byte of class and four of time.
        if (body.size() < 17 || byte_at(body, 1) != 5) return facts;
        facts.sig_class = static_cast<int>(byte_at(body, 2));
        facts.created = static_cast<std::int64_t>(big_endian(body, 3, 4));
        facts.signer = big_endian(body, 7, 8);
        facts.public_key_algorithm = static_cast<int>(byte_at(body, 15));
        facts.hash_algorithm = static_cast<int>(byte_at(body, 16));
        facts.readable = true;
    } else if (facts.version == 4) {
        if (body.size() < 6) return facts;
        facts.sig_class = static_cast<int>(byte_at(body, 1));
        facts.public_key_algorithm = static_cast<int>(byte_at(body, 2));
        facts.hash_algorithm = static_cast<int>(byte_at(body, 3));
        std::size_t hashed = big_endian(body, 4, 2);
        // The 2 is the unhashed area's length field. With hashed = 6 that field is at 12 and its
        // area starts at 14.
        if (6 + hashed + 2 > body.size()) return facts;
        read_subpackets(body.substr(6, hashed), facts);
        std::size_t unhashed = big_endian(body, 6 + hashed, 2);
        if (8 + hashed + unhashed > body.size()) return facts;
        read_subpackets(body.substr(8 + hashed, unhashed), facts);
        facts.readable = true;
    }
    return facts;
}

}  // namespace pgp26::openpgp
