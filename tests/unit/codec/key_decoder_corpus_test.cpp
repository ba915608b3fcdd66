// The key decoder's fuzz corpus, replayed in every build (the fuzzer itself
// runs only in the clang fuzz build): each seed must decode without
// breaking the fuzz target's checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/key_decoder_fuzz.hpp"

namespace {

std::vector<unsigned char> read_bytes(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

TEST(KeyDecoderCorpus, EverySeedDecodesCleanly) {
    const std::filesystem::path corpus =
        std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus/key_decoder_fuzz";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::vector<unsigned char> bytes = read_bytes(entry.path());
        EXPECT_EQ(key_decoder_fuzz::run(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 10);
}

}  // namespace
