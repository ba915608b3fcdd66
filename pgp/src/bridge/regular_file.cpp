/*
 * Each function here goes through open_regular_file, which tests the path with stat, opens it and
 * tests the resulting descriptor again with fstat. input_file_state keeps only the verdict and
 * closes the descriptor, whereas read_regular_file sizes its buffer from the descriptor and reads
 * into it. A caller of open_regular_file owns the descriptor it gets and must close it.
 */
#include "bridge/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pgp26 {

int open_regular_file(const std::string& path, InputFileState* state) {
    auto say = [state](InputFileState s) {
        if (state != nullptr) *state = s;
        return -1;
    };
    // Nothing but a regular file is opened at all: opening a device may do
    // something of its own, and a FIFO would wait for a writer.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return say(errno == ENOENT || errno == ENOTDIR ? InputFileState::missing
                                                       : InputFileState::unreadable);
    }
    if (!S_ISREG(st.st_mode)) return say(InputFileState::not_regular);
    // Non-blocking all the same: the name may have been replaced meanwhile.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return say(errno == ENOENT ? InputFileState::missing : InputFileState::unreadable);
    // fstat examines what was really opened, so a name that changed after the stat is caught here;
    // a failing fstat is reported as not_regular too.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return say(InputFileState::not_regular);
    }
    // O_NONBLOCK served only the open; the other status flags are kept.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (state != nullptr) *state = InputFileState::regular;
    return fd;
}

InputFileState input_file_state(const std::string& path) {
    InputFileState state = InputFileState::missing;
    int fd = open_regular_file(path, &state);
    if (fd >= 0) close(fd);
    return state;
}

std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit) {
    int fd = open_regular_file(path);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return std::nullopt;
    }
    // A 3 MB file with a 1 MB limit gives 1 MB. An empty file gives 0, so the loop is skipped and
    // the result is an empty string, not std::nullopt.
    std::size_t wanted = std::min(static_cast<std::size_t>(st.st_size), limit);
    std::string data;
    try {
        data.resize(wanted);
    } catch (const std::bad_alloc&) {
        close(fd);
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < wanted) {
        ssize_t n = read(fd, data.data() + done, wanted - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;  // the file became shorter meanwhile
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    data.resize(done);
    return data;
}

}  // namespace pgp26
