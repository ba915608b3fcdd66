#include "keyring/run_listings.hpp"

#include <algorithm>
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

constexpr std::string_view count_line_end = "\"trust parameter(s)\" need to be changed.";
constexpr std::string_view question_start = "Continue with ";
constexpr std::string_view question_end = "(Y/n)?";

bool blank_or_line_ends(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// PGP's count line of the maintenance question, when the listing ends with
// the question; empty otherwise.
std::string question_count_line(std::string_view text) {
    const std::size_t at = maintenance_question_at(text);
    if (at == std::string_view::npos) return {};
    std::string_view rest = text.substr(at);
    rest.remove_prefix(std::min(rest.find_first_not_of("\r\n"), rest.size()));
    return std::string(rest.substr(0, rest.find_first_of("\r\n")));
}

// The key check listing from its trust table on: both of its passes read
// nothing above the table (the signature listing, half of its size), so
// that part is not kept for the parse, nor a maintenance question after
// it. A listing without a table keeps nothing; its passes find no table
// either way.
Listing read_check_listing(const std::string& path) {
    Listing listing = read_listing(path);
    if (listing.state != Listing::State::read) return listing;
    if (const std::size_t question = maintenance_question_at(listing.text);
        question != std::string::npos)
        listing.text.resize(question);
    const std::size_t table = trust_table_start(listing.text);
    if (table == std::string::npos)
        std::string().swap(listing.text);  // gives the text's room back (an assignment may keep it)
    else if (table > 0)
        listing.text = listing.text.substr(table);
    return listing;
}

}  // namespace


std::size_t maintenance_question_at(std::string_view text) {
    const std::size_t count = text.rfind(count_line_end);
    if (count == std::string_view::npos) return std::string_view::npos;
    std::string_view after = text.substr(count + count_line_end.size());
    after.remove_prefix(std::min(after.find_first_not_of("\r\n"), after.size()));
    if (!after.starts_with(question_start)) return std::string_view::npos;
    const std::size_t end = after.find(question_end);
    if (end == std::string_view::npos || after.substr(0, end).find_first_of("\r\n") !=
                                             std::string_view::npos ||
        !blank_or_line_ends(after.substr(end + question_end.size())))
        return std::string_view::npos;
    // From the start of the count line, and the empty line before it.
    const std::size_t line_start = text.find_last_of("\r\n", count);
    std::size_t at = line_start == std::string_view::npos ? 0 : line_start + 1;
    const auto line_end_before = [&](std::size_t pos) -> std::size_t {
        if (pos >= 2 && text[pos - 2] == '\r' && text[pos - 1] == '\n') return 2;
        if (pos >= 1 && (text[pos - 1] == '\n' || text[pos - 1] == '\r')) return 1;
        return 0;
    };
    if (const std::size_t empty_line = line_end_before(at); empty_line > 0) {
        if (at == empty_line || line_end_before(at - empty_line) > 0) at -= empty_line;
    }
    return at;
}

namespace {

// After a -kc that did not end with 0: its listing file, when it ends with
// the maintenance question.
std::string asked_in(const std::string& listing_file) {
    const std::optional<std::string> text = platform::read_text_file(listing_file);
    return text ? question_count_line(*text) : std::string();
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
        options.without_terminal = true;
        platform::exit_wipes::add(options.stdout_path);  // wiped on every way out, too
        const int started = platform::run_child(run.pgp_exe, args, options, &status);
        if (run.after_each_run) run.after_each_run();
        if (started != 0) return runs;
        if (option == "-kc" && status > 0 && status < 128) {
            runs.check_question = asked_in(options.stdout_path);
            if (!runs.check_question.empty()) continue;
        }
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
