/*
 * Converts between bytes and radix-64 text through a 24-bit group, which holds three bytes or four
 * characters of six bits. Both directions use one alphabet: the encoder indexes it, and the
 * decoder uses a reverse table built from it at compile time.
 */
#include "codec/radix64.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace codec {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each character of the alphabet; -1 for every other one.
constexpr std::array<std::int8_t, 256> values = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        v[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return v;
}();

}  // namespace

// The last group may hold fewer than three bytes; zeros fill it up, and n bytes give n + 1
// characters before the padding. "Ma" makes the group 0x4D6100 and so "TWE=".
std::string radix64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=');
    }
    return out;
}

std::optional<std::string> radix64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        std::size_t padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Only the last two places of the last group may be padding. A "=" elsewhere goes on
            // to the table, where it is -1 and refused.
            if (c == '=' && last && k >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            // A character after padding, or outside the alphabet.
            const int v = values[static_cast<unsigned char>(c)];
            if (padding > 0 || v < 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(v);
        }
        // Each "=" stands for one byte less: "TWE=" gives two bytes.
        for (std::size_t k = 0; k < 3 - padding; ++k)
            out.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xFF));
    }
    return out;
}

}  // namespace codec
