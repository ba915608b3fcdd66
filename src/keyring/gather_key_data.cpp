#include "keyring/gather_key_data.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "keyring/listing_files.hpp"
#include "pgp/argument_string.hpp"
#include "pgp/settings.hpp"
#include "platform/process.hpp"
#include "screen/display.hpp"
#include "screen/primitives.hpp"

namespace keyring {
namespace {

// The listing option of each run, in the order of the listing files.
constexpr std::string_view listing_options[] = {"-kv", "-kc", "-kvc"};

void draw_wait_box() {
    using namespace screen::colour;
    screen::clear_screen();
    screen::draw_box(20, 20, 60, 23, black, magenta, 1);
    screen::put_centered(21, yellow, magenta, "Please wait... Gathering PGP data now.");
    screen::put_centered(22, yellow, magenta, "(this should take no more than 1 min.)");
}

}  // namespace

bool gather_key_data() {
    wipe_listings();
    return run_listing_batch();
}

bool run_listing_batch() {
    draw_wait_box();
    const pgp::Settings& s = pgp::settings();
    if (s.pgp_dir.empty()) return false;
    for (int n = 1; n <= 3; ++n) {
        std::vector<std::string> args{std::string(listing_options[n - 1]), "*"};
        // An empty ring path gives PGP no ring argument, as an empty word of
        // a command line would.
        if (!s.key_ring.empty()) args.push_back(pgp::as_file_name(s.key_ring));
        platform::ChildOptions options;
        options.stdout_path = listing_path(n);
        if (platform::run_child(s.pgp_exe.str(), args, options) != 0) return false;
    }
    return true;
}

}  // namespace keyring
