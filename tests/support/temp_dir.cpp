/*
 * Makes a uniquely named directory for a test, fills it with files, scripts and folders, and
 * removes it in the destructor; a separate guard changes one environment variable and undoes that.
 * The other ways to write a file go through the two-argument write, which creates parent
 * directories first and throws on failure, so a test stops at once.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace velkor_test {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& parent) {
    const std::string pattern = (parent / "velkor-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // With links resolved, the path equals what the system reports as the current directory after
    // a change into it.
    path_ = fs::canonical(buffer.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make every directory removable again, whatever a test changed.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are left out because permissions follows them and would change a target outside
        // the directory.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const {
    return str() + "/" + std::string(name);
}

fs::path TempDir::write(const std::string& name, const std::string& content) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

fs::path TempDir::write(const std::string& name, const std::string& content, unsigned mode) const {
    const fs::path file = write(name, content);
    fs::permissions(file, static_cast<fs::perms>(mode), fs::perm_options::replace);
    return file;
}

fs::path TempDir::program(const std::string& name, bool executable) const {
    const fs::path file = write(name, "#!/bin/sh\n");
    // The default option replaces the mode, so group and others get nothing.
    fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read);
    return file;
}

std::string TempDir::make_dir(std::string_view name) const {
    const std::string dir = *this / name;
    fs::create_directories(dir);
    return dir;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    // The old value is copied, since the setenv below may invalidate the pointer from getenv.
    // had_value_ keeps unset apart from set but empty.
    if (const char* old = std::getenv(name_.c_str())) {
        had_value_ = true;
        old_value_ = old;
    }
    if (value != nullptr)
        ::setenv(name_.c_str(), value, 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (had_value_)
        ::setenv(name_.c_str(), old_value_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace velkor_test
