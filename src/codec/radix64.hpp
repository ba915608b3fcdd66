#pragma once
// Radix-64 (base64, RFC 4648's alphabet with "=" padding): the encoding of
// the terminal's clipboard sequence and of PGP's armored blocks.

#include <optional>
#include <string>
#include <string_view>

namespace codec {

// The bytes as radix-64, padded to a multiple of four characters.
std::string radix64_encode(std::string_view bytes);

// The bytes of radix-64 text (characters of the alphabet, ending in none,
// one or two "=" as padding makes a multiple of four); nullopt for any
// other character, a wrong length or padding anywhere but at the end.
std::optional<std::string> radix64_decode(std::string_view text);

}  // namespace codec
