// libFuzzer target for the key decoder (see key_decoder_fuzz.hpp).
#include "key_decoder_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return key_decoder_fuzz::run(data, size);
}
