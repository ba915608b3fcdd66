// Radix-64 (base64) and the CRC-24 of ASCII armor, for reading and writing
// armor alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pgp26::openpgp {

// The value (0..63) of a base64 character, -1 for any other character.
int radix64_value(char c);

// The data in base64, with '=' padding, on one line.
std::string radix64_encode(std::string_view data);

// The armor's checksum: OpenPGP's CRC-24 of the binary data.
std::uint32_t crc24(std::string_view data);

}  // namespace pgp26::openpgp
