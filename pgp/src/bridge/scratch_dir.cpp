/*
 * Creates temporary folders, notes their paths in a fixed table and deletes them with their
 * contents. make_scratch_folder fills a row of the table and remove_scratch_folder frees it before
 * deleting, both under folders_lock. remove_scratch_folders walks the same table without the lock,
 * because a signal may have interrupted the thread that holds it. ScratchDir ties one folder to a
 * scope.
 */
#include "bridge/scratch_dir.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>


namespace pgp26 {

namespace {

// The folders that exist, in fixed buffers: the signal handler reads them.
constexpr std::size_t max_folders = 8;
constexpr std::size_t max_folder_path = 4096;
char folders[max_folders][max_folder_path];
// Nonzero while the row of the same index in folders holds a path to clean up.
volatile std::sig_atomic_t folder_in_use[max_folders];
std::mutex folders_lock;

// Removes what the open folder holds, down to a few levels (gpg makes one
// or two), without following a symbolic link; async-signal-safe.
void empty_folder(int folder_fd, int depth) {
    // Entries are read with getdents64 into this stack buffer because opendir and readdir may
    // allocate memory, which a signal handler must not do.
    char buffer[4096];
    // Removing entries while the folder is read may hide some from the
    // reading: it is read again until a pass removes nothing.
    for (int pass = 0; pass < 8; ++pass) {
        bool removed = false;
        lseek(folder_fd, 0, SEEK_SET);
        ssize_t n;
        while ((n = getdents64(folder_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                auto* entry = reinterpret_cast<dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                // Without AT_REMOVEDIR this removes files and symbolic links themselves but fails
                // on a directory, which is then emptied below first.
                if (unlinkat(folder_fd, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (depth <= 0) continue;
                int inner =
                    openat(folder_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner < 0) continue;
                empty_folder(inner, depth - 1);
                close(inner);
                if (unlinkat(folder_fd, name, AT_REMOVEDIR) == 0) removed = true;
            }
        }
        if (!removed) return;
    }
}

void remove_folder(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        empty_folder(fd, 4);
        close(fd);
    }
    rmdir(path);
}

}  // namespace

void remove_scratch_folders() {
    for (std::size_t i = 0; i < max_folders; ++i) {
        if (folder_in_use[i] != 0) remove_folder(folders[i]);
    }
}

std::string temporary_directory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

std::optional<std::string> make_scratch_folder() {
    std::string pattern = temporary_directory() + "/pgp-gpg1-XXXXXX";
    // The size test leaves room for the terminating null and comes before mkdtemp, so a path too
    // long for the table creates no folder.
    if (pattern.size() >= max_folder_path || mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    std::lock_guard<std::mutex> hold(folders_lock);
    for (std::size_t i = 0; i < max_folders; ++i) {
        if (folder_in_use[i] != 0) continue;
        // The path is copied before the flag is set, since a set flag tells the clean-up to use
        // the row.
        std::memcpy(folders[i], pattern.c_str(), pattern.size() + 1);
        folder_in_use[i] = 1;
        return pattern;
    }
    // With all eight rows taken, the new folder could not be noted, so it is removed again.
    rmdir(pattern.c_str());
    return std::nullopt;
}

void remove_scratch_folder(const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(folders_lock);
        for (std::size_t i = 0; i < max_folders; ++i) {
            if (folder_in_use[i] != 0 && path == folders[i]) folder_in_use[i] = 0;
        }
    }
    remove_folder(path.c_str());
}

ScratchDir::ScratchDir() {
    // On failure path_ stays empty, which ok() reports and the destructor takes as nothing to
    // remove.
    if (auto made = make_scratch_folder()) path_ = *made;
}

ScratchDir::~ScratchDir() {
    if (!path_.empty()) remove_scratch_folder(path_);
}

}  // namespace pgp26
