// A PGP 2.x ring of many keys for the benchmarks, from the ring that
// genuine PGP 2.6.3i made (pgp/tests/pgp2-home): its four keys again and
// again, each copy with other key IDs (the modulus's low bytes changed, so
// the copies' signatures no longer check: gpg1 still checks every one),
// with PGP's trust packets as they were.
//
//   make_pgp2_ring FIXTURE_RING KEYS OUT_RING
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "pgp2/ring_file.hpp"

namespace {

using namespace pgp26::pgp2;

// The key ID of a version 3 RSA key is the low 64 bits of the modulus;
// the modulus ends where the exponent's bit count begins, two bytes after
// the packet's fixed part and the modulus's own bit count.
std::size_t modulus_end(const RawPacket& key) {
    std::string_view body = key.body();
    const std::size_t bits = (std::size_t{static_cast<unsigned char>(body[8])} << 8) |
                             static_cast<unsigned char>(body[9]);
    return key.header + 10 + (bits + 7) / 8;
}

void put_id(std::string& bytes, std::size_t end, std::uint64_t id) {
    for (int i = 0; i < 8; ++i)
        bytes[end - 1 - static_cast<std::size_t>(i)] = static_cast<char>((id >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_pgp2_ring FIXTURE_RING KEYS OUT_RING\n");
        return 2;
    }
    auto ring = pgp26::pgp2::read_ring_file(argv[1]);
    if (!ring || ring->keys.empty()) return 1;
    long wanted = std::strtol(argv[2], nullptr, 10);
    std::string out;
    for (long copy = 0; static_cast<long>(out.size()) >= 0; ++copy) {
        std::map<std::uint64_t, std::uint64_t> ids;  // the fixture's ID -> this copy's
        for (const KeyBlock& block : ring->keys)
            ids[block.facts.key_id] =
                block.facts.key_id ^ (static_cast<std::uint64_t>(copy) * 0x0000000100000001u);
        for (const KeyBlock& block : ring->keys) {
            if (copy * static_cast<long>(ring->keys.size()) +
                    static_cast<long>(&block - ring->keys.data()) >=
                wanted)
                break;
            for (RawPacket p : block.packets) {
                if (p.tag == tag_public_key) {
                    put_id(p.bytes, modulus_end(p), ids[block.facts.key_id]);
                } else if (p.tag == tag_signature) {
                    SignatureFacts facts = read_signature_facts(p);
                    auto id = ids.find(facts.signer);
                    if (id != ids.end()) put_id(p.bytes, p.header + 15, id->second);
                }
                out += p.bytes;
            }
        }
        if ((copy + 1) * static_cast<long>(ring->keys.size()) >= wanted) break;
    }
    std::ofstream(argv[3], std::ios::binary) << out;
    return 0;
}
