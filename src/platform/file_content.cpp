#include "platform/file_content.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.hpp"
#include "platform/exit_wipes.hpp"

namespace platform {
namespace {

// Closes a descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // False when closing reported an error (a write that failed late).
    bool close() {
        if (fd_ < 0) return true;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

  private:
    int fd_;
};

WriteOutcome failed(int error_number) {
    return {false, std::strerror(error_number)};
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file a path leads to: a link is followed, so that saving replaces
// the file it names and not the link.
std::string followed(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A message the user writes is the user's alone: a new file is made
// readable and writable by the user only (less when the umask says so).
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0600 & ~mask;
}

}  // namespace

bool read_regular_file(std::string_view path, std::string& bytes) {
    bytes.clear();
    if (path.empty()) return false;
    // Without blocking, so that a pipe in the file's place cannot hang the
    // program; only a regular file is read.
    Descriptor fd(::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            runtime_error(error::read_error);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

WriteOutcome replace_file(std::string_view path_view, std::string_view bytes) {
    if (path_view.empty()) return failed(ENOENT);
    const std::string target = followed(std::string(path_view));

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) return failed(EISDIR);
        if (!S_ISREG(old.st_mode)) return {false, "Not a regular file"};
        // Renaming would replace even a file that is not to be written.
        if (::access(target.c_str(), W_OK) != 0) return failed(errno);
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : new_file_mode();

    // The new copy is made readable by the user alone (mkostemp's 0600)
    // while it is written, and wiped on every way out until it has taken
    // the file's place, a signal included: a partial copy of the text never
    // stays behind.
    std::string temp = folder_of(target) + "/.velkor-save-XXXXXX";
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) return failed(errno);
    exit_wipes::hold_temporary(temp);

    auto give_up = [&](int error_number) {
        fd.close();
        ::unlink(temp.c_str());
        exit_wipes::release_temporary();
        return failed(error_number);
    };
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeps the owner where this user may (root, or a group of the user's).
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    if (!write_all(fd.get(), bytes)) return give_up(errno);
    if (::fsync(fd.get()) != 0) return give_up(errno);
    // The file's own mode once the whole text is in.
    if (::fchmod(fd.get(), mode) != 0) return give_up(errno);
    if (!fd.close()) return give_up(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return give_up(errno);
    exit_wipes::release_temporary();

    // The new name itself reaches the disk with the folder.
    Descriptor folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
    return {true, {}};
}

bool name_taken(std::string_view path) {
    struct stat st {};
    return !path.empty() && ::lstat(std::string(path).c_str(), &st) == 0;
}

bool can_create_file(std::string_view path) {
    if (path.empty()) return false;
    const std::string p(path);
    Descriptor fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) return false;
    const bool closed = fd.close();
    return ::unlink(p.c_str()) == 0 && closed;
}

}  // namespace platform
