#include "keys/key_data.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "keyring/listing_files.hpp"
#include "keyring/run_listings.hpp"
#include "pgp_runner/argument_string.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/environment_error.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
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

// After each listing run the box is drawn and shown again, so that what
// PGP wrote on standard error (its sign-on lines) never covers it.
void show_wait_box_again() {
    draw_wait_box();
    platform::present();
}

// PGP's check asked whether to update the ring, which it could not ask
// behind the wait box: says so and offers to run the check on the screen,
// where PGP can ask. True when the user wants that.
bool offer_check_on_screen(std::string_view pgp_count_line) {
    using namespace screen;
    clear_screen();
    hide_cursor();
    draw_box(5, 6, 75, 17, colour::black, colour::magenta, 1);
    put_centered(8, colour::white, colour::magenta, "PGP Asks to Update Your Key Ring");
    put_centered(10, colour::white, colour::magenta, pgp_count_line.substr(0, 68));
    constexpr std::array<std::string_view, 5> lines{
        "PGP's key check found trust values on your key ring that it",
        "would bring up to date, and asked whether to go on.  It could",
        "not ask you while it listed the keys, so the ring was left as",
        "it was.  Answer \"yes\" to run the key check on the screen and",
        "answer PGP there; the key data are gathered again afterwards.",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        put_text(8, 12 + static_cast<int>(i), colour::yellow, colour::magenta, lines[i]);
    InputSettings& input = input_settings();
    use_magenta_question_colours();
    input.exit_keys = KeySet{key::enter, key::esc, key::mouse_left_button};
    input.right_button_cancels = true;
    bool run_check = true;
    yes_no_prompt(22, 21, "Run PGP's key check on the screen? ", 1, run_check);
    return run_check && input.last_key != key::esc && input.last_key != key::mouse_right_button;
}

// The check as the listing ran it, on the console: PGP asks, the user answers.
void run_check_on_screen(std::string_view ring) {
    pgp_runner::ArgumentString arguments("-kc *");
    if (!ring.empty()) {
        arguments += " ";
        arguments.add_file(ring);
    }
    pgp_runner::run_pgp(arguments);
}

}  // namespace

const keyring::KeyRing& key_data() {
    return instance();
}

keyring::Listings gather_key_data() {
    const pgp_runner::Settings& s = pgp_runner::settings();
    for (;;) {
        wipe_listings();
        // The box stays on the screen until the caller draws over it.
        draw_wait_box();
        keyring::ListingRuns runs;
        keyring::Listings listings = keyring::gather_listings(
            {s.pgp_exe.str(), s.pgp_dir.str(), s.key_ring.str(), show_wait_box_again}, runs);
        // A listing that PGP says it failed is not shown as the key ring: what
        // it wrote may be cut short (a full disk).
        if (!runs.failure.empty()) screen::environment_error(key_data_error, runs.failure);
        // A check whose update PGP could not ask about leaves the listings
        // whole: they are used unless the user has the check run on the
        // screen, after which the key data are gathered again.
        if (runs.check_question.empty() || !offer_check_on_screen(runs.check_question))
            return listings;
        run_check_on_screen(s.key_ring.view());
    }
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
    keyring::wipe_listings(pgp_runner::settings().pgp_dir.view());
}

}  // namespace keys
