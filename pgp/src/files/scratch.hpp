// Scratch folders: private folders (mode 0700, in $TMPDIR) for work files
// that must not outlive the command (copies of the rings for gpg1, an empty
// home for gpg). Each is noted while it exists, so that the interrupt
// handler removes it and what it holds on every way out, a signal included.
#pragma once

#include <optional>
#include <string>

namespace pgp26 {

// $TMPDIR when it is an absolute path, else /tmp.
std::string temporary_directory();

// A new scratch folder in the temporary directory; std::nullopt when it
// cannot be made (or noted).
std::optional<std::string> make_scratch_folder();

// Removes the folder with everything in it, and forgets it.
void remove_scratch_folder(const std::string& path);

}  // namespace pgp26
