// libFuzzer target for pgp's CONFIG.TXT reader (see pgp_config_fuzz.hpp).
#include "pgp_config_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return pgp_config_fuzz::run(data, size);
}
