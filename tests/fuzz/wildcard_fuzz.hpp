#pragma once
// The DOS wildcard matcher: pattern and name are the input's two parts
// around its first NUL byte. Any pair is matched without a crash or a hang;
// "*" matches every name, and a name without wildcards matches itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/files.hpp"

namespace wildcard_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string_view pattern = input.substr(0, nul);
    std::string_view name = nul == std::string_view::npos ? input : input.substr(nul + 1);
    (void)platform::wildcard_match(pattern, name);
    if (!platform::wildcard_match("*", name)) std::abort();
    if (name.find_first_of("*?") == std::string_view::npos && !platform::wildcard_match(name, name))
        std::abort();
    return 0;
}

}  // namespace wildcard_fuzz
