/*
 * Creates uniquely named private files and folders by handing a template path to the C library,
 * which fills in the name and creates the entry in one step. Failures come back as an empty path
 * with the reason in why_not.
 */
#include "platform/temporary_files.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.hpp"

namespace platform {
namespace {

std::string joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

}  // namespace

std::string temporary_folder() {
    const std::string tmpdir = environment("TMPDIR");
    return tmpdir.empty() ? "/tmp" : tmpdir;
}

std::string write_private_file(std::string_view folder, std::string_view prefix,
                               std::string_view suffix, std::string_view bytes,
                               std::string& why_not) {
    why_not.clear();
    // The six X are replaced inside this string, so path holds the real name afterwards; the
    // suffix length passed below tells where they end.
    std::string path = joined(folder, std::string(prefix) + "XXXXXX" + std::string(suffix));
    // mkstemps opens with O_CREAT | O_EXCL and the mode 0600.
    const int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        why_not = std::strerror(errno);
        return {};
    }
    std::string_view rest = bytes;
    // write may take only part of the bytes, so the loop goes on with the rest; empty content
    // skips it.
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is taken first, as close and unlink may change errno.
            why_not = n < 0 ? std::strerror(errno) : "nothing could be written";
            ::close(fd);
            ::unlink(path.c_str());
            return {};
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Some file systems report a failed write only at close, so the file counts as written only
    // after this.
    if (::close(fd) != 0) {
        why_not = std::strerror(errno);
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

std::string make_private_folder(std::string_view folder, std::string_view prefix,
                                std::string& why_not) {
    why_not.clear();
    std::string path = joined(folder, std::string(prefix) + "XXXXXX");
    if (::mkdtemp(path.data()) == nullptr) {
        why_not = std::strerror(errno);
        return {};
    }
    return path;
}

bool remove_folder(std::string_view path) {
    return ::rmdir(std::string(path).c_str()) == 0;
}

}  // namespace platform
