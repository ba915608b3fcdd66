/*
 * Hands each read to read_regular_file; the functions differ in what a failed read becomes:
 * std::nullopt, an empty string, or false.
 */
#include "files/reading.hpp"

namespace pgp26 {

std::optional<std::string> read_whole_file(const std::string& path) {
    return read_regular_file(path);
}

std::string read_file_head(const std::string& path, std::size_t size) {
    return read_regular_file(path, size).value_or("");
}

bool is_text_file(const std::string& path) {
    auto head = read_regular_file(path, 4096);
    if (!head) return false;
    for (char ch : *head) {
        // As a signed char, a byte from 0x80 up would compare below 0x20 and be refused.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\b' ||
            c == 0x1B || c == 0x1A || c == '\v') {
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace pgp26
