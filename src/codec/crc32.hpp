#pragma once
// CRC-32 as zip and PNG compute it (polynomial 0xEDB88320, reflected).

#include <cstddef>
#include <cstdint>

namespace codec {

// Continues a CRC over more bytes: crc32(b, crc32(a)) is the CRC of a + b.
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace codec
