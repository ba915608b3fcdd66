/*
 * Builds the listings' paths and wipes the files, with wipe_file_error doing the work and
 * wipe_file turning its non-zero result into a run-time error.
 */
#include "keyring/listing_files.hpp"

#include <cstddef>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/text_file.hpp"

namespace keyring {

std::string listing_path(std::string_view pgp_dir, int n) {
    std::string path(pgp_dir);
    if (path.empty() || path.back() != '/') path.push_back('/');
    // n counts from 1, the array from 0: n = 3 picks listing_names[2].
    path += listing_names[static_cast<std::size_t>(n - 1)];
    return path;
}

void wipe_listings(std::string_view pgp_dir) {
    if (pgp_dir.empty()) return;
    for (int n = 1; n <= 3; ++n) {
        const std::string path = listing_path(pgp_dir, n);
        if (platform::file_exists(path)) wipe_file(path);
    }
}

void wipe_file(std::string_view name) {
    if (const int error = wipe_file_error(name); error != 0) platform::runtime_error(error);
}

int wipe_file_error(std::string_view name) {
    {
        // The inner block destroys the probe before the file is truncated and removed.
        platform::TextReader probe;
        if (!probe.open(name)) return 0;
    }
    // A failure here returns before the removal, so the file keeps its name.
    if (!platform::truncate_file(name)) return platform::last_file_error();
    if (!platform::remove_file(name)) return platform::last_file_error();
    return 0;
}

}  // namespace keyring
