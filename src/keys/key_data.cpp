#include "keys/key_data.hpp"

#include <cstdint>
#include <utility>

#include "keyring/listing_files.hpp"
#include "keyring/run_listings.hpp"
#include "pgp/settings.hpp"
#include "screen/display.hpp"
#include "screen/environment_error.hpp"
#include "screen/primitives.hpp"

namespace keys {
namespace {

constexpr std::uint8_t key_data_error = 2;

keyring::KeyRing& instance() {
    static keyring::KeyRing ring;
    return ring;
}

void draw_wait_box() {
    using namespace screen::colour;
    screen::clear_screen();
    screen::draw_box(20, 20, 60, 23, black, magenta, 1);
    screen::put_centered(21, yellow, magenta, "Please wait... Gathering PGP data now.");
    screen::put_centered(22, yellow, magenta, "(this should take no more than 1 min.)");
}

}  // namespace

const keyring::KeyRing& key_data() {
    return instance();
}

keyring::Listings gather_key_data() {
    const pgp::Settings& s = pgp::settings();
    wipe_listings();
    // The box stays on the screen until the caller draws over it.
    draw_wait_box();
    const keyring::ListingRuns runs =
        keyring::run_listing_batch({s.pgp_exe.str(), s.pgp_dir.str(), s.key_ring.str()});
    // A listing that PGP says it failed is not shown as the key ring: what
    // it wrote may be cut short (a full disk).
    if (!runs.failure.empty()) screen::environment_error(key_data_error, runs.failure);
    return keyring::read_listings(s.pgp_dir.view(), runs.ok());
}

void parse_key_listings(keyring::Listings listings) {
    instance() = keyring::parse_key_ring(std::move(listings), instance().layout);
    for (int i = 0; i < instance().missing_header_lines; ++i)
        screen::environment_error(key_data_error);
}

void free_key_lists() {
    keyring::KeyRing& ring = instance();
    ring.fingerprint_list = {};
    ring.key_list = {};
    ring.trust_list = {};
    ring.signature_list = {};
    ring.links = {};
    ring.signatures_by_key = {};
}

void wipe_listings() {
    keyring::wipe_listings(pgp::settings().pgp_dir.view());
}

}  // namespace keys
