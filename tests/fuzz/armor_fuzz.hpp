#pragma once
// The check of a pasted public key block: any text is checked without a
// crash or a hang; a block that passes begins with its BEGIN line and ends
// with its END line, and passes again, unchanged, when it is checked alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codec/armor.hpp"

namespace armor_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const codec::ArmorCheck check = codec::check_public_key_block(text);
    if (check.verdict != codec::ArmorVerdict::public_keys) {
        if (!check.block.empty()) std::abort();
        return 0;
    }
    const std::string_view block = check.block;
    if (block.rfind("-----BEGIN PGP PUBLIC KEY BLOCK-----\n", 0) != 0) std::abort();
    constexpr std::string_view end = "-----END PGP PUBLIC KEY BLOCK-----\n";
    if (block.size() < end.size() || block.substr(block.size() - end.size()) != end) std::abort();
    const codec::ArmorCheck again = codec::check_public_key_block(block);
    if (again.verdict != codec::ArmorVerdict::public_keys || again.block != check.block)
        std::abort();
    return 0;
}

}  // namespace armor_fuzz
