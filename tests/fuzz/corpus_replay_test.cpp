// Every seed and every saved corpus input of the fuzz targets of pgp and of
// Velkor's readers, run through the same bodies as the fuzz targets: what
// once broke stays fixed in builds without libFuzzer too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/armor_fuzz.hpp"
#include "fuzz/dos_words_fuzz.hpp"
#include "fuzz/gpg_colons_fuzz.hpp"
#include "fuzz/gpg_ring_fuzz.hpp"
#include "fuzz/pgp_command_line_fuzz.hpp"
#include "fuzz/pgp_config_fuzz.hpp"
#include "fuzz/openpgp_fuzz.hpp"
#include "fuzz/velkor_config_fuzz.hpp"
#include "fuzz/wildcard_fuzz.hpp"

namespace {

// Pairs a corpus folder with a fuzz body; the parameterised test below runs once per pair and
// feeds the body each regular file as one input. The bodies in armor_fuzz.hpp and
// gpg_ring_fuzz.hpp call std::abort on a broken rule, which ends the whole test process rather
// than failing one case.
struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

// A name serves as both folder name and test name, so it must be unique and hold only letters,
// digits and underscores.
const Target targets[] = {
    {"openpgp_fuzz", openpgp_fuzz::run},
    {"pgp_config_fuzz", pgp_config_fuzz::run},
    {"pgp_command_line_fuzz", pgp_command_line_fuzz::run},
    {"gpg_colons_fuzz", gpg_colons_fuzz::run},
    {"gpg_ring_fuzz", gpg_ring_fuzz::run},
    {"velkor_config_fuzz", velkor_config_fuzz::run},
    {"dos_words_fuzz", dos_words_fuzz::run},
    {"wildcard_fuzz", wildcard_fuzz::run},
    {"armor_fuzz", armor_fuzz::run},
};

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EverySeedRunsClean) {
    const Target& target = GetParam();
    std::filesystem::path dir =
        std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus" / target.name;
    // Must stop here: directory_iterator throws on a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    // Not recursive, so inputs in subfolders are not run.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0)
            << entry.path();
        ++files;
    }
    // Without this an empty folder would pass with nothing run.
    EXPECT_GT(files, 0) << "no seeds in " << dir;
}

// Gives names such as Targets/CorpusReplay.EverySeedRunsClean/armor_fuzz, usable in a test filter.
INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(targets),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
