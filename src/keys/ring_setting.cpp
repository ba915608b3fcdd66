/*
 * Decides whether PGP's command line has to name the key ring, and appends the setting from the
 * run's settings and key data if so.
 */
#include "keys/ring_setting.hpp"

#include <string>

#include "keys/command_words.hpp"
#include "keys/key_data.hpp"
#include "pgp_runner/settings.hpp"

namespace keys {

// Paths are compared as text: another spelling of the default ring, such as one with a doubled
// slash, counts as a different ring and is named.
bool ring_setting_wanted(std::string_view ring, std::string_view pgp_dir,
                         const keyring::ListingLayout& layout) {
    if (ring.empty()) return false;
    // The same join as the settings make for the default.
    if (ring != std::string(pgp_dir) + "/pubring.pgp") return true;
    return layout == keyring::long_layout;
}

void add_the_ring(pgp_runner::ArgumentString& arguments) {
    const pgp_runner::Settings& s = pgp_runner::settings();
    if (ring_setting_wanted(s.key_ring.view(), s.pgp_dir.view(), key_data().layout))
        add_ring_setting(arguments, s.key_ring.view());
}

}  // namespace keys
