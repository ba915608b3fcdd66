// libFuzzer target for pgp's command line (see pgp_command_line_fuzz.hpp).
#include "pgp_command_line_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return pgp_command_line_fuzz::run(data, size);
}
