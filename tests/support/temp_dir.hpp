#pragma once
// A temporary directory for a test, removed with everything in it (only
// the user may enter it); and the small file and environment helpers that
// go with it.

#include <filesystem>
#include <string>
#include <string_view>

namespace velkor_test {

class TempDir {
  public:
    // A new directory in the system's temporary directory, or in `parent`
    // (for a short path, such as a socket's).
    TempDir();
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's absolute path, links resolved (no "/" at the end).
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string str() const { return path_.string(); }
    // str() + "/" + name.
    [[nodiscard]] std::string operator/(std::string_view name) const;

    // Writes a file below the directory (creating directories on the way).
    std::filesystem::path write(const std::string& name, const std::string& content) const;
    // The same with these permission bits.
    std::filesystem::path write(const std::string& name, const std::string& content,
                                unsigned mode) const;
    // A small shell script, executable or only readable.
    std::filesystem::path program(const std::string& name, bool executable = true) const;
    // Makes a directory (and its parents); returns its path.
    std::string make_dir(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

// Sets (or, with nullptr, removes) an environment variable for the lifetime
// of the object, and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const char* value);
    ScopedEnv(std::string name, const std::string& value)
        : ScopedEnv(std::move(name), value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    bool had_value_ = false;
    std::string old_value_;
};

}  // namespace velkor_test
