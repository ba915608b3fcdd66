#pragma once
// What pgp reads from gpg: the colon listing and the status lines. Any text
// is read without a crash; every signature sits under a user ID of a key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/colons.hpp"
#include "bridge/status.hpp"

namespace gpg_colons_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const pgp26::Key& key : pgp26::parse_colon_listing(text)) {
        if (key.subkeys.size() != key.subkey_bits.size()) std::abort();
        (void)pgp26::short_key_id(key.key_id);
        for (const pgp26::UserId& uid : key.user_ids) {
            if (uid.text.size() > text.size()) std::abort();
        }
    }
    for (const pgp26::StatusLine& line : pgp26::parse_status_lines(text)) {
        if (line.keyword.find(' ') != std::string::npos) std::abort();
    }
    if (pgp26::unescape_colon_field(text).size() > text.size()) std::abort();
    return 0;
}

}  // namespace gpg_colons_fuzz
