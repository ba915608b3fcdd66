// The primary keys a ring file holds, counted from its packet headers alone
// (old and new formats): what a listing of the whole ring must show. gpg
// stops at some damage and leaves out some keys it cannot use, and still
// exits 0; a listing with fewer keys than the ring holds is not whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pgp26 {

// The number of public-key packets (tag 6); std::nullopt when the headers do
// not lead exactly to the end of the data.
std::optional<std::size_t> primary_key_count(std::string_view ring);

}  // namespace pgp26
