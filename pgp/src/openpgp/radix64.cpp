/*
 * Converts between bytes and base64 characters and computes the armor checksum; nothing is kept
 * between calls.
 */
#include "openpgp/radix64.hpp"

#include "openpgp/bytes.hpp"

namespace pgp26::openpgp {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// '=' gives -1 too, so a decoder has to deal with padding itself.
int radix64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Each group of three bytes fills 24 bits, cut into four six-bit indexes; missing bytes count as
// zero and become '='. The single byte "A" (0x41) gives indexes 16 and 16, so "QQ==".
std::string radix64_encode(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(byte_at(data, i)) << 16;
        if (i + 1 < data.size()) n |= static_cast<std::uint32_t>(byte_at(data, i + 1)) << 8;
        if (i + 2 < data.size()) n |= byte_at(data, i + 2);
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? alphabet[n & 63] : '=');
    }
    return out;
}

std::uint32_t crc24(std::string_view data) {
    std::uint32_t crc = 0xB704CEu;
    for (char c : data) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            // The polynomial includes bit 24, so the XOR also clears the bit just shifted out.
            if ((crc & 0x1000000u) != 0) crc ^= 0x1864CFBu;
        }
    }
    return crc & 0xFFFFFFu;
}

}  // namespace pgp26::openpgp
