// The listing parser's fuzz corpus, replayed in every build (the fuzzer
// itself runs only in the clang fuzz build): each seed must parse without
// breaking the fuzz target's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/listing_parser_fuzz.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(ListingParserCorpus, EverySeedParsesCleanly) {
    const std::filesystem::path corpus =
        std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus/listing_parser_fuzz";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string bytes = velkor_test::read_file(entry.path().string());
        EXPECT_EQ(listing_parser_fuzz::run(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size()),
                  0)
            << entry.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 10);
}

}  // namespace
