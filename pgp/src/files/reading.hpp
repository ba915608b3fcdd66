// Reading the files pgp is given: regular files only, opened without
// waiting, and read up to their size when opened (bridge/regular_file).
// Anything else (a FIFO, a device, a directory) counts as a file that
// cannot be read, as PGP counted a file it could not open as missing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bridge/regular_file.hpp"

namespace pgp26 {

// The whole file, or std::nullopt when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// Its first bytes (fewer when it is shorter; empty when it cannot be read).
std::string read_file_head(const std::string& path, std::size_t size);

// True when the file looks like text (no NUL and no control characters
// other than those of ordinary text in its first 4096 bytes).
bool is_text_file(const std::string& path);

}  // namespace pgp26
