/*
 * Reads a file whole into memory, or judges from its first block whether it is text.
 */
#include "files/reading.hpp"

#include <fstream>
#include <sstream>

namespace pgp26 {

std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // For an empty file this sets failbit on text, which is not tested, so the result is an empty
    // string.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool is_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buffer[4096];
    in.read(buffer, sizeof buffer);
    // A file shorter than the buffer ends the read early; gcount still tells how many bytes came.
    // An empty file counts as text.
    std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (c >= 0x20 || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\b' ||
            c == 0x1B || c == 0x1A || c == '\v') {
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace pgp26
