// Scratch folders: private folders (mode 0700, in $TMPDIR) for work files
// that must not outlive the command (copies of the rings for gpg1, an empty
// file for a ring that does not exist, an empty home for gpg). Each is noted
// while it exists, so that remove_scratch_folders (which main puts among the
// interrupt handler's clean-ups) removes it and what it holds on every way
// out, a signal included.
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

// Removes every folder that is still noted; async-signal-safe.
void remove_scratch_folders();

// A scratch folder that is removed when it goes out of scope.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace pgp26
