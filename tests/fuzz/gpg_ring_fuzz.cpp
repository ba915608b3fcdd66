// libFuzzer target for the listing of a ring by gpg (see gpg_ring_fuzz.hpp).
#include "gpg_ring_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return gpg_ring_fuzz::run(data, size);
}
