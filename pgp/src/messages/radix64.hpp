#pragma once

#include <cstdint>
#include <string_view>

// The two pieces of ASCII armor that reading and writing it share.

namespace pgp26 {

// The value (0..63) of a base64 character, -1 for any other character.
int radix64_value(char c);

// The armor's checksum: OpenPGP's CRC-24 of the binary data.
std::uint32_t crc24(std::string_view data);

}  // namespace pgp26
