#include "files/output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.hpp"
#include "console/interrupt.hpp"
#include "files/names.hpp"
#include "files/reading.hpp"
#include "files/wipe.hpp"

namespace pgp26 {

namespace {

// The temporary files that exist, so that an interrupt removes them too.
// Fixed buffers, because the signal handler may not allocate.
constexpr std::size_t max_temporaries = 8;
constexpr std::size_t max_temporary_path = 4096;
char temporary_paths[max_temporaries][max_temporary_path];
volatile std::sig_atomic_t temporary_in_use[max_temporaries];

void remove_temporaries() {
    for (std::size_t i = 0; i < max_temporaries; ++i) {
        if (temporary_in_use[i] != 0) unlink(temporary_paths[i]);
    }
}

// False when the path with its NUL does not fit a slot, or when all eight slots are taken. The
// caller must then delete the file, because an interrupt would not.
bool register_temporary(const std::string& path) {
    if (path.size() >= max_temporary_path) return false;
    add_interrupt_cleanup(remove_temporaries);
    for (std::size_t i = 0; i < max_temporaries; ++i) {
        if (temporary_in_use[i] != 0) continue;
        std::memcpy(temporary_paths[i], path.c_str(), path.size() + 1);
        // Marked only after the path is copied, since the handler unlinks the path of any marked
        // slot.
        temporary_in_use[i] = 1;
        return true;
    }
    return false;
}

void forget_temporary(const std::string& path) {
    for (std::size_t i = 0; i < max_temporaries; ++i) {
        if (temporary_in_use[i] != 0 && path == temporary_paths[i]) temporary_in_use[i] = 0;
    }
}

// PGP's words for a write that failed, on stderr (stdout may be the file
// that failed); always false.
bool write_failed(int error) {
    std::fputs(write_error_words(error).c_str(), stderr);
    return false;
}

// A new file is private (0600, as PGP 2.6.3i made every output, whatever the
// umask); a file that replaces another keeps that one's mode.
mode_t output_mode(const std::string& final_path) {
    struct stat st {};
    if (stat(final_path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0600;
}

// An output name that exists but is no regular file: a character device
// (/dev/null, a terminal) or a FIFO is written into, as PGP did; anything
// else (a directory, a socket) is refused. Renaming over it would put a
// plain file in the place of /dev/null.
bool names_a_special_file(const std::string& final_path) {
    struct stat st {};
    return stat(final_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool write_into_special_file(const std::string& temporary, const std::string& final_path) {
    struct stat st {};
    if (stat(final_path.c_str(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        return write_failed(EISDIR);
    auto data = read_whole_file(temporary);
    if (!data) return write_failed(EIO);
    // A FIFO that nobody reads is an error at once, not a wait.
    int fd = open(final_path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return write_failed(errno);
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::size_t done = 0;
    while (done < data->size()) {
        ssize_t n = write(fd, data->data() + done, data->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = n < 0 ? errno : EIO;
            close(fd);
            return write_failed(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return write_failed(errno);
    return true;
}

}  // namespace

std::optional<std::string> make_temporary_beside(const std::string& final_path) {
    // Beside a device or FIFO (in /dev) no file belongs: the temporary
    // directory holds it then.
    std::string folder = directory_of(final_path);
    if (names_a_special_file(final_path)) {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    }
    std::string pattern = folder + "/.pgp-tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    std::string path(buffer.data());
    if (!register_temporary(path)) {
        unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

bool fill_file(const std::string& path, std::string_view data) {
    // Without O_CREAT the file must exist already, which make_temporary_beside sees to.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return write_failed(errno);
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close can change it; a write that takes no bytes is reported
            // as a full disk.
            int error = n < 0 ? errno : ENOSPC;
            close(fd);
            return write_failed(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return write_failed(errno);
    return true;
}

bool commit_output(const std::string& temporary, const std::string& final_path) {
    if (names_a_special_file(final_path)) {
        bool written = write_into_special_file(temporary, final_path);
        if (written) discard_output(temporary, true);
        return written;
    }
    if (chmod(temporary.c_str(), output_mode(final_path)) != 0) return false;
    if (std::rename(temporary.c_str(), final_path.c_str()) == 0) {
        forget_temporary(temporary);
        return true;
    }
    if (errno != EXDEV) return write_failed(errno);
    // Another file system: copied beside the output, then renamed there.
    auto data = read_whole_file(temporary);
    if (!data || !write_output_file(final_path, *data)) return false;
    discard_output(temporary, true);
    return true;
}

void discard_output(const std::string& temporary, bool holds_plaintext) {
    // A successful wipe has deleted the file already; after any other result it is still removed,
    // only without a complete overwrite.
    if (!holds_plaintext || wipe_file(temporary) != WipeResult::wiped) {
        std::remove(temporary.c_str());
    }
    forget_temporary(temporary);
}

bool drop_final_line_end(const std::string& path) {
    auto text = read_whole_file(path);
    if (!text) return false;
    // Only one line feed goes: "a\n\n" becomes "a\n". A text without one is left alone and counts
    // as success.
    if (text->empty() || text->back() != '\n') return true;
    return truncate(path.c_str(), static_cast<off_t>(text->size() - 1)) == 0;
}

bool write_output_file(const std::string& final_path, std::string_view data) {
    auto temporary = make_temporary_beside(final_path);
    if (!temporary) return false;
    if (!fill_file(*temporary, data) || !commit_output(*temporary, final_path)) {
        discard_output(*temporary, false);
        return false;
    }
    return true;
}

}  // namespace pgp26
