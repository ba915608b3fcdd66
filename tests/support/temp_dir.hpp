#pragma once
// A temporary directory for a test, removed with everything in it when the
// object goes away.

#include <string>
#include <string_view>

namespace velkor_test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's absolute path (no "/" at the end).
    [[nodiscard]] const std::string& path() const { return path_; }
    // path() + "/" + name.
    [[nodiscard]] std::string operator/(std::string_view name) const;

    // Writes a file (parent directories must exist) with the given bytes and
    // permission bits; returns its path.
    std::string write(std::string_view name, std::string_view bytes, unsigned mode = 0644) const;
    // Makes a directory (and its parents); returns its path.
    std::string make_dir(std::string_view name) const;

  private:
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

// Sets an environment variable for the life of the object, then puts the
// old value (or its absence) back.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace velkor_test
