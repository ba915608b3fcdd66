#include "files/output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "console/console.hpp"
#include "ring/keyring.hpp"
#include "files/wipe.hpp"

namespace pgp26 {

namespace {

// The temporary files that exist, so that an interrupt (Ctrl-C, a hang-up)
// removes them too: one may hold a plaintext. Fixed buffers, because the
// signal handler may not allocate.
constexpr std::size_t max_temporaries = 8;
constexpr std::size_t max_temporary_path = 4096;
char temporary_paths[max_temporaries][max_temporary_path];
volatile std::sig_atomic_t temporary_in_use[max_temporaries];

void remove_temporaries() {
    for (std::size_t i = 0; i < max_temporaries; ++i) {
        if (temporary_in_use[i] != 0) unlink(temporary_paths[i]);
    }
}

void on_interrupt(int) {
    remove_temporaries();
    _exit(6);  // PGP's exit code for an interrupted run
}

void watch_interrupts() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    set_interrupt_cleanup(remove_temporaries);
}

bool register_temporary(const std::string& path) {
    if (path.size() >= max_temporary_path) return false;
    watch_interrupts();
    for (std::size_t i = 0; i < max_temporaries; ++i) {
        if (temporary_in_use[i] != 0) continue;
        std::memcpy(temporary_paths[i], path.c_str(), path.size() + 1);
        temporary_in_use[i] = 1;
        return true;
    }
    return false;
}

void forget_temporary(const std::string& path) {
    for (std::size_t i = 0; i < max_temporaries; ++i) {
        if (temporary_in_use[i] != 0 && path == temporary_paths[i]) temporary_in_use[i] = 0;
    }
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::string_view base_name(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string drop_pgp_extension(std::string_view path) {
    if (has_pgp_extension(path) && base_name(path).size() > 4) {
        return std::string(path.substr(0, path.size() - 4));
    }
    return std::string(path);
}

std::string force_extension(std::string_view path, std::string_view extension) {
    return drop_pgp_extension(path) + std::string(extension);
}

std::optional<std::string> find_input_file(const std::string& given) {
    if (file_exists(given)) return given;
    if (has_pgp_extension(given)) return std::nullopt;
    for (const char* extension : {".asc", ".pgp", ".sig"}) {
        std::string candidate = given + extension;
        if (file_exists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> confirm_output_name(Session& session, std::string name,
                                               std::string_view extension) {
    while (file_exists(name) && !session.settings.force) {
        if (session.batch()) {
            session.say("\n\aOutput file '" + name + "' already exists.\n");
            return std::nullopt;
        }
        if (session.console->ask_yes_no(
                "\n\aOutput file '" + name + "' already exists.  Overwrite (y/N)? ", false)) {
            break;
        }
        std::string answer = session.console->ask("\nEnter new file name: ");
        if (answer.empty()) return std::nullopt;
        if (!extension.empty() && !has_pgp_extension(answer)) answer += extension;
        name = answer;
    }
    return name;
}

std::optional<std::string> make_temporary_beside(const std::string& final_path) {
    std::string pattern = directory_of(final_path) + "/.pgp-tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    std::string path(buffer.data());
    if (!register_temporary(path)) {
        unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

bool commit_output(const std::string& temporary, const std::string& final_path) {
    if (chmod(temporary.c_str(), new_file_mode()) != 0) return false;
    if (std::rename(temporary.c_str(), final_path.c_str()) == 0) {
        forget_temporary(temporary);
        return true;
    }
    if (errno != EXDEV) return false;
    // Another file system: copied beside the output, then renamed there.
    auto data = read_whole_file(temporary);
    if (!data || !write_output_file(final_path, *data)) return false;
    discard_output(temporary, true);
    return true;
}

void discard_output(const std::string& temporary, bool holds_plaintext) {
    if (!holds_plaintext || wipe_file(temporary) != WipeResult::wiped) {
        std::remove(temporary.c_str());
    }
    forget_temporary(temporary);
}

bool is_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buffer[4096];
    in.read(buffer, sizeof buffer);
    std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (c >= 0x20 || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\b' ||
            c == 0x1B || c == 0x1A || c == '\v') {
            continue;
        }
        return false;
    }
    return true;
}

std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool fill_file(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    return static_cast<bool>(out);
}

bool write_output_file(const std::string& final_path, std::string_view data) {
    auto temporary = make_temporary_beside(final_path);
    if (!temporary) return false;
    if (!fill_file(*temporary, data)) {
        std::remove(temporary->c_str());
        return false;
    }
    if (!commit_output(*temporary, final_path)) {
        std::remove(temporary->c_str());
        return false;
    }
    return true;
}

}  // namespace pgp26
