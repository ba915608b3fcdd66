#include "platform/exit_wipes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform::exit_wipes {
namespace {

// Kept as data that a signal handler can read: a slot is filled before
// `count` is raised, and never changed afterwards.
constexpr std::size_t max_files = 8;
constexpr std::size_t max_path = 4096 + 16;  // a path, and the name joined to it
char paths[max_files][max_path + 1];
std::atomic<std::size_t> count{0};
// The temporary file held, when `held` is set (the path is written while
// it is not).
char temporary[max_path + 1];
std::atomic<bool> held{false};

void wipe(const char* path) {
    // Opened without following a link and without waiting on a FIFO; only
    // a regular file is emptied and erased.
    const int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && ::ftruncate(fd, 0) != 0) {
        // Erased below all the same.
    }
    ::close(fd);
    if (regular) ::unlink(path);
}

}  // namespace

bool add(std::string_view path) {
    if (path.empty() || path.size() > max_path) return false;
    const std::size_t n = count.load();
    for (std::size_t i = 0; i < n; ++i)
        if (path == paths[i]) return true;
    if (n == max_files) return false;
    std::memcpy(paths[n], path.data(), path.size());
    paths[n][path.size()] = '\0';
    count.store(n + 1);
    return true;
}

void hold_temporary(std::string_view path) {
    held.store(false);
    if (path.empty() || path.size() > max_path) return;
    std::memcpy(temporary, path.data(), path.size());
    temporary[path.size()] = '\0';
    held.store(true);
}

void release_temporary() {
    held.store(false);
}

void wipe_all() {
    const int saved = errno;
    const std::size_t n = count.load();
    for (std::size_t i = 0; i < n; ++i)
        wipe(paths[i]);
    if (held.exchange(false)) wipe(temporary);
    errno = saved;
}

}  // namespace platform::exit_wipes
