#pragma once
// A temporary directory for a test, removed with everything in it.

#include <filesystem>
#include <string>

namespace velkor_test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string str() const { return path_.string(); }

    // Writes a file below the directory (creating directories on the way).
    std::filesystem::path write(const std::string& name, const std::string& content) const;
    // A small shell script, executable or only readable.
    std::filesystem::path program(const std::string& name, bool executable = true) const;

  private:
    std::filesystem::path path_;
};

// Sets (or, with nullptr, removes) an environment variable for the lifetime
// of the object, and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    bool had_value_ = false;
    std::string old_value_;
};

}  // namespace velkor_test
