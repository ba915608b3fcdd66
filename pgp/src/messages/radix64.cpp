/*
 * Turns armor characters into six-bit values and computes the checksum over the decoded bytes.
 */
#include "messages/radix64.hpp"

namespace pgp26 {

int radix64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::uint32_t crc24(std::string_view data) {
    std::uint32_t crc = 0xB704CEu;
    for (char c : data) {
        // Without the cast to unsigned char, bytes from 0x80 up could sign-extend and disturb the
        // higher bits.
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            // The polynomial includes bit 24, so the XOR also clears the bit just shifted out.
            if ((crc & 0x1000000u) != 0) crc ^= 0x1864CFBu;
        }
    }
    return crc & 0xFFFFFFu;
}

}  // namespace pgp26
