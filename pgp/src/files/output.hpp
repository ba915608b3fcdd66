// How pgp writes an output file, the one way for every command: the data
// goes into a fresh temporary file (mode 0600) beside the output, is written
// out and closed with every error checked, and only then becomes the output
// by a rename. gpg, too, writes only into such a temporary file: it deletes
// its output file when it fails, and it must never be handed an existing
// one. An interrupt removes the temporary files (one may hold a plaintext).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pgp26 {

// A new empty file (mode 0600) in the directory of final_path, removed on an
// interrupt until it is committed or discarded; std::nullopt when it cannot
// be made.
std::optional<std::string> make_temporary_beside(const std::string& final_path);

// Replaces the content of a temporary file with data; false when a write or
// the close failed (PGP's "Disk full." or "File write error." then went
// to stderr, as for every failed write below).
bool fill_file(const std::string& path, std::string_view data);

// Gives the temporary file the mode of the file it replaces (a new file:
// 0600, whatever the umask) and renames it to final_path, replacing what was
// there. A character device or FIFO of that name is written into instead.
bool commit_output(const std::string& temporary, const std::string& final_path);

// Removes a temporary file; a plaintext is overwritten first.
void discard_output(const std::string& temporary, bool holds_plaintext);

// Takes the file's last line end off (gpg1 ends a clear-signed text with
// one more than was signed); false when the file cannot be read or cut.
bool drop_final_line_end(const std::string& path);

// The whole way: a temporary file beside final_path, filled and committed.
// Nothing is left behind when it fails.
bool write_output_file(const std::string& final_path, std::string_view data);

}  // namespace pgp26
