// Reading the bytes of OpenPGP data: one byte as a number, and big-endian
// numbers (lengths, times, key IDs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pgp26::openpgp {

inline unsigned byte_at(std::string_view data, std::size_t i) {
    return static_cast<unsigned char>(data[i]);
}

// count bytes from `from` on; the caller has checked that they are there.
inline std::uint64_t big_endian(std::string_view data, std::size_t from, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | byte_at(data, from + i);
    return value;
}

}  // namespace pgp26::openpgp
