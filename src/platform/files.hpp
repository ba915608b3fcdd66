#pragma once
// Files, directories and the environment, as the rest of the program needs
// them. Paths are POSIX paths ("/" separates directories).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when the path names anything (a directory too), or, when it holds
// "*" or "?", when anything matches it. Never opens the file.
bool file_exists(std::string_view path);
// True for an existing regular file that this user may execute.
bool is_executable_file(std::string_view path);
bool is_directory(std::string_view path);
// True for a regular file (links followed): not a directory, device or pipe.
bool is_regular_file(std::string_view path);
// The absolute path with every link, "." and ".." resolved; empty when the
// path does not lead anywhere.
std::string real_path(std::string_view path);

// The value of an environment variable; empty when it is missing.
std::string environment(std::string_view name);

// The real path of the running program; empty when it cannot be learnt.
std::string executable_path();

std::string current_directory();

struct DirEntry {
    std::string name;
    bool directory = false;
    bool regular = false;    // a regular file (links followed)
    bool hidden = false;     // a name starting with "."
};
// The entries of a directory ("." and ".." left out); nullopt when it cannot
// be read.
std::optional<std::vector<DirEntry>> read_directory(std::string_view path);
// Whether a directory can be opened for reading (without reading it).
bool can_read_directory(std::string_view path);

// Size in bytes; nullopt when the file cannot be opened for reading (or is
// not a regular file).
std::optional<std::int64_t> file_size(std::string_view path);
// The same; when it cannot be opened, why_not says why, in the system's
// words ("No such file or directory", "Permission denied", "Is a
// directory"; "Not a regular file" for a pipe or a device).
std::optional<std::int64_t> file_size(std::string_view path, std::string& why_not);

// What tells one state of a file from another: which file the name leads to
// and when it was last written or changed. Equal stamps: nothing wrote the
// file in between.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified_ns = 0, changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of what the path names (links followed); nullopt when nothing.
std::optional<FileStamp> file_stamp(std::string_view path);

// Removes a file; false when that failed.
bool remove_file(std::string_view path);
// Truncates a file to zero length, creating it when missing is not wanted:
// false when it cannot be opened for writing.
bool truncate_file(std::string_view path);
// Opens a regular file (links followed) for reading, without waiting: a
// FIFO, a device or a directory does not open (errno EACCES, or EISDIR for a
// directory). The descriptor, or -1 with errno set.
int open_regular_for_reading(std::string_view path);
// Opens a regular file for reading and closes it again: true when that
// worked.
bool can_read(std::string_view path);

// The run-time error number for the reason the last failed file operation
// gave (file not found, path not found, too many open files, or access
// denied for every other reason).
int last_file_error();

// A path as a child program must receive it on its command line: one that
// begins with "-" goes as "./" + the path, so that the program never takes
// it for an option (PGP 2.x knows no "--" that would end its options).
// Every other path stays as it is.
std::string path_as_argument(std::string_view path);

// Case-insensitive DOS-style wildcard match of one pattern ("*", "?").
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace platform
