// libFuzzer target for the check of a pasted public key block (see armor_fuzz.hpp).
#include "armor_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return armor_fuzz::run(data, size);
}
