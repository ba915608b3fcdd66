#include "keyring/listing_files.hpp"

#include <cstddef>

#include "pgp/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/text_file.hpp"
#include "screen/utilities.hpp"

namespace keyring {

std::string listing_path(int n) {
    const std::string& dir = pgp::settings().pgp_dir.str();
    std::string path = dir;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path += listing_names[static_cast<std::size_t>(n - 1)];
    return path;
}

void wipe_listings() {
    if (pgp::settings().pgp_dir.empty()) return;
    for (int n = 1; n <= 3; ++n) {
        const std::string path = listing_path(n);
        if (screen::file_exists(path)) wipe_file(path);
    }
}

void wipe_file(std::string_view name) {
    {
        platform::TextReader probe;
        if (!probe.open(name)) return;
    }
    if (!platform::truncate_file(name)) platform::runtime_error(platform::last_file_error());
    if (!platform::remove_file(name)) platform::runtime_error(platform::last_file_error());
}

}  // namespace keyring
