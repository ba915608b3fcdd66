/*
 * Writes binary data as PGP armor and decodes the start of such a block. armored builds the text
 * from the top down and takes its checksum from the raw data; armor_head goes the other way,
 * skipping the headers and decoding groups of four characters until it has enough or meets the end
 * of the data.
 */
#include "pgp2/armor.hpp"

#include "messages/radix64.hpp"

#include <cstdint>

namespace pgp26::pgp2 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters; missing bytes count as zero bits and show as '='. For "M"
// (0x4D) n is 0x4D0000, giving indexes 19 and 16, so the result is "TQ==".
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

}  // namespace

std::string armor_head(std::string_view text, std::size_t limit) {
    std::size_t begin = text.find("-----BEGIN PGP ");
    if (begin == std::string_view::npos) return {};
    // The data starts after the first empty line (the end of the headers).
    std::size_t at = text.find('\n', begin);
    // Here at stays on the line feed before the line being read, and ends on the one that closes
    // the empty line. If the text runs out first it becomes npos, and the result is empty.
    while (at != std::string_view::npos) {
        std::size_t next = text.find('\n', at + 1);
        std::string_view line = text.substr(at + 1, next == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : next - at - 1);
        at = next;
        if (line.empty() || line == "\r") break;
    }
    if (at == std::string_view::npos) return {};
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    // The limit is tested between characters but bytes come in threes, so a limit of 4 can give 6
    // bytes. A last group of fewer than four characters is dropped.
    for (std::size_t i = at + 1; i < text.size() && out.size() < limit; ++i) {
        char c = text[i];
        if (c == '\n' || c == '\r' || c == ' ') continue;
        if (c == '=' || c == '-') break;
        int v = radix64_value(c);
        if (v < 0) break;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>((bits >> 16) & 0xFF));
            out.push_back(static_cast<char>((bits >> 8) & 0xFF));
            out.push_back(static_cast<char>(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    }
    return out;
}

std::string armored(std::string_view label, std::string_view data, std::string_view comment) {
    std::string out = "-----BEGIN PGP " + std::string(label) + "-----\n";
    if (!comment.empty()) out += "Comment: " + std::string(comment) + "\n";
    out += "\n";
    std::string body = base64(data);
    for (std::size_t i = 0; i < body.size(); i += 64)
        out += body.substr(i, 64) + "\n";
    // The sum covers the raw data, not its base64 form. Its three bytes make exactly four
    // characters, so the line has no padding.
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
