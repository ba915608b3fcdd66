// Build step: appends the self-check trailer (length and CRC-32) to the
// freshly linked executable named on the command line.
#include <cstdio>
#include <string>

#include "platform/self_check.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s EXECUTABLE\n", argc > 0 ? argv[0] : "velkor_crc_stamp");
        return 2;
    }
    std::string error;
    if (!platform::stamp_file(argv[1], error)) {
        std::fprintf(stderr, "velkor_crc_stamp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
