#include "keyring/run_listings.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "keyring/listing_files.hpp"
#include "platform/exit_wipes.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/text_file.hpp"

namespace keyring {
namespace {

// The listing option of each run, in the order of the listing files.
constexpr std::string_view listing_options[] = {"-kv", "-kc", "-kvc"};

Listing read_listing(const std::string& path) {
    Listing listing;
    if (!platform::file_exists(path)) return listing;
    std::optional<std::string> text = platform::read_text_file(path);
    if (!text) {
        listing.state = Listing::State::unreadable;
        return listing;
    }
    listing.state = Listing::State::read;
    listing.text = std::move(*text);
    return listing;
}

}  // namespace

bool run_listing_batch(const ListingRun& run) {
    if (run.pgp_dir.empty()) return false;
    for (int n = 1; n <= 3; ++n) {
        std::vector<std::string> args{std::string(listing_options[n - 1]), "*"};
        // An empty ring path gives PGP no ring argument, as an empty word of
        // a command line would.
        if (!run.key_ring.empty()) args.push_back(platform::path_as_argument(run.key_ring));
        platform::ChildOptions options;
        options.stdout_path = listing_path(run.pgp_dir, n);
        platform::exit_wipes::add(options.stdout_path);  // wiped on every way out, too
        if (platform::run_child(run.pgp_exe, args, options) != 0) return false;
    }
    return true;
}

Listings read_listings(std::string_view pgp_dir, bool gathered_ok) {
    Listings listings;
    listings.gathered_ok = gathered_ok;
    // Failed runs leave nothing worth reading; with no PGP directory no
    // listing was written, and a file of that name elsewhere is not ours.
    if (gathered_ok && !pgp_dir.empty()) {
        listings.view = read_listing(listing_path(pgp_dir, 1));
        listings.check = read_listing(listing_path(pgp_dir, 2));
        listings.fingerprints = read_listing(listing_path(pgp_dir, 3));
    }
    wipe_listings(pgp_dir);
    return listings;
}

}  // namespace keyring
