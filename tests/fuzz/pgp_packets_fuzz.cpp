// libFuzzer target for pgp's packet reader (see pgp_packets_fuzz.hpp).
#include "pgp_packets_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return pgp_packets_fuzz::run(data, size);
}
