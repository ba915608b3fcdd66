#include "pgp2/armor.hpp"

#include <cstdint>

namespace pgp26::pgp2 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << 16;
        if (i + 1 < data.size()) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
        if (i + 2 < data.size()) n |= static_cast<unsigned char>(data[i + 2]);
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? alphabet[n & 63] : '=');
    }
    return out;
}

// The armor's checksum (RFC 4880, 6.1).
std::uint32_t crc24(std::string_view data) {
    std::uint32_t crc = 0xB704CEu;
    for (char c : data) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            if ((crc & 0x1000000u) != 0) crc ^= 0x1864CFBu;
        }
    }
    return crc & 0xFFFFFFu;
}

}  // namespace

std::string armored(std::string_view label, std::string_view data, std::string_view comment) {
    std::string out = "-----BEGIN PGP " + std::string(label) + "-----\n";
    if (!comment.empty()) out += "Comment: " + std::string(comment) + "\n";
    out += "\n";
    std::string body = base64(data);
    for (std::size_t i = 0; i < body.size(); i += 64)
        out += body.substr(i, 64) + "\n";
    std::uint32_t crc = crc24(data);
    std::string sum;
    sum.push_back(static_cast<char>((crc >> 16) & 0xFF));
    sum.push_back(static_cast<char>((crc >> 8) & 0xFF));
    sum.push_back(static_cast<char>(crc & 0xFF));
    out += "=" + base64(sum) + "\n";
    out += "-----END PGP " + std::string(label) + "-----\n";
    return out;
}

}  // namespace pgp26::pgp2
