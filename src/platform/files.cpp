/*
 * Answers questions about paths, folders and the environment with system calls, and opens,
 * truncates or removes single files. Reading goes through one gate: open_regular_for_reading opens
 * first and then checks the descriptor, and both file_size versions and can_read build on it. The
 * state that calls share is errno: last_file_error turns whatever it holds into a run-time error
 * number, so it must be called before another call can change it. Wildcard matching works on the
 * names alone and never touches the disk.
 */
#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/console.hpp"

namespace platform {
namespace {

// A string_view need not end in NUL, which the system calls require. A temporary made inside a
// call lives until that whole expression ends, long enough for its c_str().
std::string owned(std::string_view s) {
    return std::string(s);
}

// The cast comes first because tolower is undefined for negative values, which a plain char above
// 127 may have.
char fold(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

bool file_exists(std::string_view path) {
    if (path.empty()) return false;
    const std::string p = owned(path);
    if (p.find_first_of("*?") != std::string::npos) {
        glob_t g{};
        // Order does not matter for a yes or no, so sorting is skipped. Names that begin with "."
        // match only where the pattern spells out the dot.
        const int rc = ::glob(p.c_str(), GLOB_NOSORT, nullptr, &g);
        const bool any = rc == 0 && g.gl_pathc > 0;
        ::globfree(&g);
        return any;
    }
    struct stat st {};
    // stat follows links, so a link that leads nowhere counts as missing here.
    return ::stat(p.c_str(), &st) == 0;
}

bool is_executable_file(std::string_view path) {
    if (path.empty()) return false;
    const std::string p = owned(path);
    struct stat st {};
    // The regular-file test is needed because execute permission on a directory means it may be
    // searched.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

bool is_directory(std::string_view path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(owned(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(std::string_view path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(owned(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string real_path(std::string_view path) {
    if (path.empty()) return {};
    char resolved[PATH_MAX + 1];
    if (::realpath(owned(path).c_str(), resolved) == nullptr) return {};
    return std::string(resolved);
}

std::string environment(std::string_view name) {
    // A variable set to nothing and a missing one both give an empty string.
    const char* value = std::getenv(owned(name).c_str());
    return value != nullptr ? std::string(value) : std::string();
}

std::string executable_path() {
    char buffer[PATH_MAX + 1];
    // readlink adds no NUL; asking for PATH_MAX bytes leaves one free for it.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return {};
    buffer[n] = '\0';
    char resolved[PATH_MAX + 1];
    if (::realpath(buffer, resolved) == nullptr) return std::string(buffer);
    return std::string(resolved);
}

std::string current_directory() {
    char buffer[PATH_MAX + 1];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
    return std::string(buffer);
}

bool can_read_directory(std::string_view path) {
    DIR* d = ::opendir(path.empty() ? "." : owned(path).c_str());
    if (d == nullptr) return false;
    ::closedir(d);
    return true;
}

// An empty path means the current directory. Entries come in the order the system gives them,
// unsorted.
std::optional<std::vector<DirEntry>> read_directory(std::string_view path) {
    const std::string dir = path.empty() ? std::string(".") : owned(path);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return std::nullopt;
    // This descriptor belongs to the open directory: closedir closes it, so it must not be closed
    // on its own.
    const int dir_fd = ::dirfd(d);
    std::vector<DirEntry> entries;
    // The kind comes with the entry on nearly every file system; only an
    // entry of unknown kind, or a link (followed, so that a link to a folder
    // is a folder and a dangling one shows nothing), costs a stat, and that
    // one relative to the open folder.
    while (const dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        DirEntry entry;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            if (::fstatat(dir_fd, name, &st, 0) != 0) continue;
            entry.directory = S_ISDIR(st.st_mode);
            entry.regular = S_ISREG(st.st_mode);
        } else {
            // A pipe, socket or device leaves both flags false.
            entry.directory = e->d_type == DT_DIR;
            entry.regular = e->d_type == DT_REG;
        }
        entry.name = name;
        entry.hidden = name[0] == '.';
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    return entries;
}

std::optional<std::int64_t> file_size(std::string_view path) {
    const int fd = open_regular_for_reading(path);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::int64_t> file_size(std::string_view path, std::string& why_not) {
    why_not.clear();
    errno = 0;
    const int fd = path.empty() ? -1 : open_regular_for_reading(path);
    if (fd < 0) {
        const int err = path.empty() ? ENOENT : errno;
        struct stat st {};
        // EACCES has two causes here: permission refused, or the opener's own answer for a pipe or
        // device. A second look at the path tells them apart; a directory has already come back as
        // EISDIR.
        const bool special = err == EACCES && ::stat(owned(path).c_str(), &st) == 0 &&
                             !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        why_not = special ? "Not a regular file" : std::strerror(err);
        return std::nullopt;
    }
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    // Kept now because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        why_not = std::strerror(err);
        return std::nullopt;
    }
    return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileStamp> file_stamp(std::string_view path) {
    struct stat st {};
    if (::stat(owned(path).c_str(), &st) != 0) return std::nullopt;
    // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    const auto ns = [](const struct timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

bool remove_file(std::string_view path) {
    return ::unlink(owned(path).c_str()) == 0;
}

bool truncate_file(std::string_view path) {
    // The open itself empties the file. Without O_CREAT a missing file fails, and O_NOFOLLOW
    // refuses a link as the last part of the path.
    const int fd = ::open(owned(path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

int open_regular_for_reading(std::string_view path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for good.
    const int fd = ::open(owned(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat failed, st is still all zero, so the reason becomes EACCES.
        const int reason = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        ::close(fd);
        // Set after close, which could otherwise replace the reason the caller reads.
        errno = reason;
        return -1;
    }
    // Reads of a regular file never wait; the flag goes for clarity.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool can_read(std::string_view path) {
    const int fd = open_regular_for_reading(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string path_as_argument(std::string_view path) {
    if (!path.empty() && path.front() == '-') return "./" + std::string(path);
    return std::string(path);
}

int last_file_error() {
    switch (errno) {
        case ENOENT:
            return error::file_not_found;
        case ENOTDIR:
            return error::path_not_found;
        case EMFILE:
        case ENFILE:
            return error::too_many_files;
        default:
            return error::access_denied;
    }
}

namespace {

// Iterative match with back-tracking to the last "*".
bool plain_match(std::string_view pattern, std::string_view name) {
    // star is the position of the last "*" met, and mark is where in the name the text after it is
    // being tried.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        // A "*" in the pattern is always a wildcard, also where the name
        // holds a "*" itself (Linux names may).
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // The last "*" takes one more character and matching restarts behind it. With "*ab"
            // and "aab", "b" fails against the second "a", mark goes from 0 to 1, and "ab" then
            // fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be "*", which matches nothing
    // at all.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // "README" fails "*.*" here for want of a dot, then matches as "README.", the last "*" taking
    // nothing.
    if (plain_match(pattern, name)) return true;
    // As on DOS, a name without an extension also matches as "NAME.", so
    // that "*.*" takes every file.
    return name.find('.') == std::string_view::npos &&
           plain_match(pattern, std::string(name) + ".");
}

}  // namespace platform
