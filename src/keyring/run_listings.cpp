#include "keyring/run_listings.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "keyring/listing_files.hpp"
#include "keyring/listing_passes.hpp"
#include "platform/exit_wipes.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/text_file.hpp"

namespace keyring {
namespace {

// The listing option of each run, in the order of the listing files.
constexpr std::string_view listing_options[] = {"-kv", "-kc", "-kvc"};

bool listing_succeeded(std::string_view option, int status) {
    if (status == 0) return true;
    return option != "-kc" && status == 1;
}

std::string program_name(std::string_view pgp_exe) {
    const auto slash = pgp_exe.rfind('/');
    return std::string(slash == std::string_view::npos ? pgp_exe : pgp_exe.substr(slash + 1));
}

// One line for the gathering error screen.
std::string failure_reason(std::string_view pgp_exe, std::string_view option, int status, int n) {
    std::string text = "Reason: \"" + program_name(pgp_exe) + " " + std::string(option) + "\" ";
    if (status > 128)
        text += "was ended by signal " + std::to_string(status - 128);
    else
        text += "ended with exit code " + std::to_string(status);
    text += " (" + std::string(listing_names[static_cast<std::size_t>(n - 1)]) + ").";
    return text;
}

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

// The key check listing from its trust table on: both of its passes read
// nothing above the table (the signature listing, half of its size), so
// that part is not kept for the parse. A listing without a table keeps
// nothing; its passes find no table either way.
Listing read_check_listing(const std::string& path) {
    Listing listing = read_listing(path);
    if (listing.state != Listing::State::read) return listing;
    const std::size_t table = trust_table_start(listing.text);
    if (table == std::string::npos)
        std::string().swap(listing.text);  // gives the text's room back (an assignment may keep it)
    else if (table > 0)
        listing.text = listing.text.substr(table);
    return listing;
}

}  // namespace

ListingRuns run_listing_batch(const ListingRun& run) {
    ListingRuns runs;
    if (run.pgp_dir.empty()) return runs;
    for (int n = 1; n <= 3; ++n) {
        const std::string_view option = listing_options[n - 1];
        std::vector<std::string> args{std::string(option), "*"};
        // An empty ring path gives PGP no ring argument, as an empty word of
        // a command line would.
        if (!run.key_ring.empty()) args.push_back(platform::path_as_argument(run.key_ring));
        int status = 0;
        platform::ChildOptions options;
        options.stdout_path = listing_path(run.pgp_dir, n);
        platform::exit_wipes::add(options.stdout_path);  // wiped on every way out, too
        if (platform::run_child(run.pgp_exe, args, options, &status) != 0) return runs;
        if (!listing_succeeded(option, status)) {
            runs.started = true;
            runs.failure = failure_reason(run.pgp_exe, option, status, n);
            return runs;
        }
    }
    runs.started = true;
    return runs;
}

Listings read_listings(std::string_view pgp_dir, bool gathered_ok) {
    Listings listings;
    listings.gathered_ok = gathered_ok;
    // Failed runs leave nothing worth reading; with no PGP directory no
    // listing was written, and a file of that name elsewhere is not ours.
    if (gathered_ok && !pgp_dir.empty()) {
        // The check listing first, the largest: it is cut down while it is
        // the only text held.
        listings.check = read_check_listing(listing_path(pgp_dir, 2));
        listings.view = read_listing(listing_path(pgp_dir, 1));
        listings.fingerprints = read_listing(listing_path(pgp_dir, 3));
    }
    wipe_listings(pgp_dir);
    return listings;
}

}  // namespace keyring
