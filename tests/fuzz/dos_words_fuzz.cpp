// libFuzzer target for the DOS word splitter (see dos_words_fuzz.hpp).
#include "dos_words_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return dos_words_fuzz::run(data, size);
}
