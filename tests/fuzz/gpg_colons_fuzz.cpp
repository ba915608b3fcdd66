// libFuzzer target for gpg's colon listing and status lines (see gpg_colons_fuzz.hpp).
#include "gpg_colons_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return gpg_colons_fuzz::run(data, size);
}
