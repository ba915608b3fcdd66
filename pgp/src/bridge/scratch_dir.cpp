#include "bridge/scratch_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pgp26 {

std::string temporary_directory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

ScratchDir::ScratchDir() {
    std::string pattern = temporary_directory() + "/pgp-gpg1-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace pgp26
