// Opening the files pgp reads. A file is opened without waiting, so that a
// FIFO or a device never holds the run up, and it is read only when it is a
// regular file; it is read up to the size it had when it was opened (or up
// to a smaller bound), never further, so that a file that grows (or a link
// to /dev/zero) cannot fill the memory.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace pgp26 {

enum class InputFileState {
    regular,      // a regular file that could be opened for reading
    missing,      // nothing of that name
    not_regular,  // a FIFO, a device, a directory, a socket
    unreadable,   // a regular file that cannot be opened (permissions)
};

// What the path names, found by opening it (without waiting) and closing it.
InputFileState input_file_state(const std::string& path);

// True for a regular file that can be opened for reading.
inline bool readable_file(const std::string& path) {
    return input_file_state(path) == InputFileState::regular;
}

// What steers pgp (CONFIG.TXT, a -@ list of recipients, the pass phrase on
// PGPPASSFD) is read up to 1 MB; the rest of a larger one is ignored.
constexpr std::size_t setting_file_limit = std::size_t{1} << 20;

constexpr std::size_t no_read_limit = std::numeric_limits<std::size_t>::max();

// The file's bytes, up to its size when opened and at most limit of them;
// std::nullopt when it is not a readable regular file or a read fails.
std::optional<std::string> read_regular_file(const std::string& path,
                                             std::size_t limit = no_read_limit);

// A descriptor open for reading (close-on-exec, blocking again) on a
// regular file; -1 (state says why) when it is not one.
int open_regular_file(const std::string& path, InputFileState* state = nullptr);

}  // namespace pgp26
