// libFuzzer target for pgp's PGP 2.x ring reader and writer (see
// pgp2_ring_fuzz.hpp).
#include "pgp2_ring_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return pgp2_ring_fuzz::run(data, size);
}
