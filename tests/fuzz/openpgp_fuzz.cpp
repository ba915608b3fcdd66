// libFuzzer target for pgp's OpenPGP reader (see openpgp_fuzz.hpp).
#include "openpgp_fuzz.hpp"

#include <vector>

// Messages up to 64 KiB: more than libFuzzer's default length, so the flag
// is added before libFuzzer reads the command line (a -max_len given there
// still comes later and wins).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char max_len[] = "-max_len=65536";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, max_len);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return openpgp_fuzz::run(data, size);
}
