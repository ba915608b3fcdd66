// A PGP 2.x key file with very many user IDs for the benchmark of -ka: the
// first key of the ring genuine PGP 2.6.3i made (pgp/tests/pgp2-home), its
// key packet and then USER_IDS user IDs "User n <user.n@example.org>",
// without signatures (as keys of PGP 2.3a carry them).
//
//   make_pgp2_key_file FIXTURE_RING USER_IDS OUT_FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pgp2/ring_file.hpp"

int main(int argc, char** argv) {
    using namespace pgp26::pgp2;
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_pgp2_key_file FIXTURE_RING USER_IDS OUT_FILE\n");
        return 2;
    }
    auto ring = read_ring_file(argv[1]);
    if (!ring || ring->keys.empty()) return 1;
    long wanted = std::strtol(argv[2], nullptr, 10);
    std::string out = ring->keys.front().packets.front().bytes;
    for (long n = 1; n <= wanted; ++n) {
        std::string id = "User " + std::to_string(n) + " <user." + std::to_string(n) + "@example.org>";
        out += make_packet(tag_user_id, id).bytes;
    }
    std::ofstream(argv[3], std::ios::binary) << out;
    return 0;
}
