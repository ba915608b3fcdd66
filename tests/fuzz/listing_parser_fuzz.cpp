// libFuzzer target for the key listing parser (see listing_parser_fuzz.hpp).
#include "listing_parser_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return listing_parser_fuzz::run(data, size);
}
