/*
 * Overwrites a file in place and deletes it only when every write, the fsync and the close
 * succeeded; after a failure before that the name stays. The checks use the open descriptor, so
 * they concern the very file that is written.
 */
#include "files/wipe.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace pgp26 {

WipeResult wipe_file(const std::string& path) {
    // O_NOFOLLOW: a link's target is somebody else's file.
    int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // The open fails for a symbolic link or a directory too; lstat tells these from real
        // failures without following the link.
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return WipeResult::not_regular;
        return WipeResult::failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return WipeResult::failed;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return WipeResult::not_regular;
    }
    if (st.st_nlink > 1) {
        close(fd);
        return WipeResult::linked;
    }
    std::vector<char> zeros(65536, '\0');
    off_t left = st.st_size;
    bool ok = true;
    while (left > 0 && ok) {
        std::size_t n =
            left < static_cast<off_t>(zeros.size()) ? static_cast<std::size_t>(left) : zeros.size();
        ssize_t written = write(fd, zeros.data(), n);
        if (written <= 0) {
            ok = false;
            break;
        }
        left -= written;
    }
    // The zeros must reach the disk before the name goes, or the system could drop them with the
    // deleted file.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok) return WipeResult::failed;
    return unlink(path.c_str()) == 0 ? WipeResult::wiped : WipeResult::failed;
}

}  // namespace pgp26
