#include "keyring/run_listings.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <thread>
#include <optional>
#include <string_view>
#include <vector>

#include "keyring/listing_files.hpp"
#include "keyring/listing_passes.hpp"
#include "platform/console.hpp"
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

// The check listing read whole and then cut.
Listing read_whole_check_listing(const std::string& path) {
    Listing listing = read_listing(path);
    if (listing.state != Listing::State::read) return listing;
    if (const std::size_t question = maintenance_question_at(listing.text); question != std::string::npos)
        listing.text.resize(question);
    const std::size_t table = trust_table_start(listing.text);
    if (table == std::string::npos)
        std::string().swap(listing.text);  // gives the text's room back (an assignment may keep it)
    else if (table > 0)
        listing.text = listing.text.substr(table);
    return listing;
}

// PGP's two ways of ending the check with a question: the count of the
// trust values to change and whether to go on (when owner trusts are to be
// asked first), or the count of the values its pass changed and whether to
// write the ring.
struct QuestionForm {
    std::string_view count_line_end;
    std::string_view question_start;
};
constexpr QuestionForm question_forms[] = {
    {"\"trust parameter(s)\" need to be changed.", "Continue with "},
    {"\"trust parameter(s)\" changed.", "Update public keyring "},
};

bool starts_with_question(std::string_view text) {
    for (const QuestionForm& form : question_forms) {
        if (text.starts_with(form.question_start)) return true;
    }
    return false;
}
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
// either way. The file is read a block at a time up to the table and then
// the rest at once, so that the part above the table is never held.
Listing read_check_listing(const std::string& path) {
    Listing listing;
    if (!platform::file_exists(path)) return listing;
    platform::TextReader reader;
    if (!reader.open(path)) {
        listing.state = Listing::State::unreadable;
        return listing;
    }
    listing.state = Listing::State::read;
    constexpr std::size_t block = std::size_t{1} << 18;
    TrustTableFinder finder;
    std::string piece(block, '\0');
    std::uint64_t taken = 0;
    bool more = true;
    while (more && !finder.found()) {
        const std::size_t n = reader.read_block(piece.data(), block);
        taken += n;
        more = n == block;
        if (!finder.feed(std::string_view(piece).substr(0, n)) && !more) finder.finish();
    }
    std::string& text = finder.table();
    if (!finder.found()) return listing;
    // A header on the line of the maintenance question (a ring named so)
    // is where the question is cut off in the whole text: read it whole.
    if (starts_with_question(text)) return read_whole_check_listing(path);
    if (more) {
        // The rest in one read into a text of its size (and a byte more, so
        // that the read ends short at the end of the file); a file that
        // grows meanwhile is read on in blocks.
        const std::int64_t size = platform::file_size(path).value_or(0);
        const std::uint64_t rest =
            size > 0 && static_cast<std::uint64_t>(size) > taken ? static_cast<std::uint64_t>(size) - taken : 0;
        text.reserve(text.size() + static_cast<std::size_t>(rest) + 1);
        for (;;) {
            if (text.capacity() == text.size()) text.reserve(text.size() + block);
            const std::size_t at = text.size(), room = text.capacity() - at;
            text.resize(text.capacity());
            const std::size_t n = reader.read_block(text.data() + at, room);
            text.resize(at + n);
            if (n < room) break;
        }
    }
    if (const std::size_t question = maintenance_question_at(text); question != std::string::npos)
        text.resize(question);
    listing.text = std::move(text);
    return listing;
}

}  // namespace


std::size_t maintenance_question_at(std::string_view text) {
    // The question ends the text but for blanks and line ends: a text that
    // does not end so has none (and is not searched through for the count line).
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || last + 1 < question_end.size() ||
        text.substr(last + 1 - question_end.size(), question_end.size()) != question_end)
        return std::string_view::npos;
    // The last count line of either form, followed by its own question.
    std::size_t count = std::string_view::npos;
    std::string_view after;
    for (const QuestionForm& form : question_forms) {
        const std::size_t found = text.rfind(form.count_line_end);
        if (found == std::string_view::npos || (count != std::string_view::npos && found < count))
            continue;
        std::string_view rest = text.substr(found + form.count_line_end.size());
        rest.remove_prefix(std::min(rest.find_first_not_of("\r\n"), rest.size()));
        if (!rest.starts_with(form.question_start)) continue;
        count = found;
        after = rest;
    }
    if (count == std::string_view::npos) return std::string_view::npos;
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

namespace {

// The batch; `listing_done` (when given) is called with each listing's
// number as soon as its run has left a listing that is used.
ListingRuns run_batch(const ListingRun& run, const std::function<void(int)>& listing_done) {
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
            if (!runs.check_question.empty()) {
                if (listing_done) listing_done(n);
                continue;
            }
        }
        if (!listing_succeeded(option, status)) {
            runs.started = true;
            runs.failure = failure_reason(run.pgp_exe, option, status, n);
            return runs;
        }
        if (listing_done) listing_done(n);
    }
    runs.started = true;
    return runs;
}

}  // namespace

ListingRuns run_listing_batch(const ListingRun& run) {
    return run_batch(run, {});
}

Listings gather_listings(const ListingRun& run, ListingRuns& runs) {
    // Each listing read and its file wiped at once; the first two, when they
    // are large (a ring of some 2,000 keys), on a thread of their own beside
    // the next run.
    constexpr std::int64_t read_beside_from = std::int64_t{2} << 20;
    struct Read {
        std::thread thread;
        Listing listing;
        int wipe_error = 0;
    };
    std::array<Read, 3> read;
    const auto read_one = [&run, &read](int n) {
        const std::string path = listing_path(run.pgp_dir, n);
        Read& r = read[static_cast<std::size_t>(n - 1)];
        r.listing = n == 2 ? read_check_listing(path) : read_listing(path);
        r.wipe_error = wipe_file_error(path);
    };
    runs = run_batch(run, [&](int n) {
        const bool large =
            platform::file_size(listing_path(run.pgp_dir, n)).value_or(0) >= read_beside_from;
        if (n < 3 && large)
            read[static_cast<std::size_t>(n - 1)].thread = std::thread(read_one, n);
        else
            read_one(n);
    });
    for (Read& r : read)
        if (r.thread.joinable()) r.thread.join();
    for (const Read& r : read)
        if (r.wipe_error != 0) platform::runtime_error(r.wipe_error);
    Listings listings;
    listings.gathered_ok = runs.ok();
    if (listings.gathered_ok) {
        listings.view = std::move(read[0].listing);
        listings.check = std::move(read[1].listing);
        listings.fingerprints = std::move(read[2].listing);
    }
    // A batch that failed leaves nothing worth reading, and what it wrote goes.
    wipe_listings(run.pgp_dir);
    return listings;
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
