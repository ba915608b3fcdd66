#pragma once
// A file's content read or written as a whole: for the message files that
// the editor loads and saves.

#include <string>
#include <string_view>

namespace platform {

// Reads the whole of a regular file into `bytes`. False when it is no
// regular file or cannot be opened (the caller tests it); a read error
// after that ends the program with run-time error 100.
bool read_regular_file(std::string_view path, std::string& bytes);

struct WriteOutcome {
    bool written = false;
    std::string reason;  // why it failed, in the system's words
};

// Writes `bytes` as the new content of the file without ever losing the
// old one: into a new file in the same folder, flushed to the disk, and
// then renamed over the target. An existing file keeps its permission
// bits (a link is followed to the file it names); a file that this user
// may not write is refused. On failure the target is as it was and no
// new file is left behind.
WriteOutcome replace_file(std::string_view path, std::string_view bytes);

// True when anything has this name (a directory, a link that leads
// nowhere); no wildcards.
bool name_taken(std::string_view path);

// True when a file of that name can be created: it is created (only when
// nothing of that name exists), closed and removed again.
bool can_create_file(std::string_view path);

}  // namespace platform
