// libFuzzer target for the DOS wildcard matcher (see wildcard_fuzz.hpp).
#include "wildcard_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return wildcard_fuzz::run(data, size);
}
