#pragma once
// The DOS word splitter of a command tail: any text splits without a crash,
// the quotes are gone from the words, and no word is longer than the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/process.hpp"

namespace dos_words_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    std::string_view tail(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& word : platform::split_dos_words(tail)) {
        if (word.find('"') != std::string::npos) std::abort();
        total += word.size();
    }
    if (total > tail.size()) std::abort();
    return 0;
}

}  // namespace dos_words_fuzz
