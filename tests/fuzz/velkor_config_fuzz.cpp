// libFuzzer target for Velkor's CONFIG.TXT reader (see velkor_config_fuzz.hpp).
#include "velkor_config_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velkor_config_fuzz::run(data, size);
}
