// A private directory (mode 0700, in $TMPDIR) that is removed with all it
// holds when it goes out of scope: gpg1 works there on throw-away copies of
// the rings whenever it has to write a ring, an empty file stands there for
// a ring that does not exist, and gpg 2.2 has an empty home there for the
// one thing it does for PGP 2.x messages.
#pragma once

#include <string>

namespace pgp26 {

std::string temporary_directory();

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
