#include "files/overwrite.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "ring/keyring.hpp"

namespace pgp26 {

std::string replace_extension(std::string_view name, std::string_view ext) {
    std::string base(name);
    if (has_pgp_extension(base)) base.resize(base.size() - 4);
    return base + std::string(ext);
}

std::string default_extension(std::string_view name, std::string_view ext) {
    std::string out(name);
    if (!has_pgp_extension(out)) out += ext;
    return out;
}

std::string confirm_output_name(Session& session, const std::string& name, std::string_view ext,
                                bool force_ext) {
    std::string current = name;
    while (file_exists(current) && !session.settings.force) {
        if (session.batch()) {
            session.say("\n\aOutput file '" + current + "' already exists.\n");
            return {};
        }
        if (session.console->ask_yes_no(
                "\n\aOutput file '" + current + "' already exists.  Overwrite (y/N)? ", false)) {
            return current;
        }
        std::string next = session.console->ask("\nEnter new file name: ");
        if (next.empty()) return {};
        current = force_ext ? replace_extension(next, ext) : default_extension(next, ext);
    }
    return current;
}

bool write_file(const std::string& path, std::string_view data, bool owner_only) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, owner_only ? 0600 : 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0;
}

}  // namespace pgp26
