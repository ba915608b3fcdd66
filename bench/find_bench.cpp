// Find in the key browser on pgp's real listings of a bench ring: the time
// of each keystroke of a find, Velkor's own work (the headless console, the
// processor time of the run). Four kinds of keystroke: "/" opening the
// field; the first character typed (the first find of a browser also lays
// out what it searches); the further characters of the last key's e-mail
// address; and characters that match nothing (each searches the whole
// ring: the worst case). Each keystroke includes the browser's redrawing of
// the list, the details panel and the field. The same again with the
// filter "not certified by me" (F8) on, which leaves most keys of a bench
// ring in the list: the find then looks through the shown keys only.
//
//   find_bench [--runs N] DIR...    (DIR: OUTPUT.1 to OUTPUT.3 as pgp wrote them)
//
// It prints "@figure" lines for the bench table.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/figure.hpp"
#include "../bench/key_screen_bench.hpp"
#include "keyring/key_ring.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys/key_view.hpp"
#include "keys/user_id_list.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"
#include "screen/tag_list.hpp"

namespace {

constexpr int typed = 8;  // characters typed in a find

// The browser opened and left (Esc) with these keys between: its time in ms.
double browse(const std::string& keys) {
    platform::HeadlessBackend& term = bench::headless_console();
    for (char c : keys)
        term.push_char(static_cast<std::uint8_t>(c));
    term.push_char(27);
    const keys::ComposeMessage compose = [] {};
    const double start = bench::cpu_ms();
    keys::key_browser(compose);
    return bench::cpu_ms() - start;
}

struct Result {
    int keys = 0;
    // ms per keystroke
    std::vector<double> open_ms, first_ms, address_ms, no_match_ms;
};

Result measure(const keyring::Listings& listings, int runs, keys::KeyFilter filter) {
    Result r;
    keys::parse_key_listings(listings);
    r.keys = static_cast<int>(keys::key_data().key_list.size());
    keys::key_browser_state().filter = filter;
    keys::user_id_list().count = keys::build_user_id_list();
    // The last key the list shows.
    const std::vector<int> shown =
        keys::make_key_view(keys::key_data(), keys::user_id_list(), keys::KeyOrder::ring, filter);
    if (shown.empty()) return r;
    const std::string address =
        keys::key_data().key_list[static_cast<std::size_t>(shown.back() - 1)].email.str().substr(
            0, typed);
    const std::string first = address.substr(0, 1);
    const std::string no_match = first + std::string(typed - 1, '~');
    const double rest = static_cast<double>(typed - 1);
    // Esc closes the field, the second Esc (browse's own) leaves the browser.
    browse("/" + address + "\x1b");  // warms the caches and the heap
    for (int i = 0; i < runs; ++i) {
        const double bare = browse("");
        const double opened = browse("/\x1b");
        const double one = browse("/" + first + "\x1b");
        const double found = browse("/" + address + "\x1b");
        const double missed = browse("/" + no_match + "\x1b");
        r.open_ms.push_back(std::max(0.0, opened - bare));
        r.first_ms.push_back(std::max(0.0, one - opened));
        r.address_ms.push_back(std::max(0.0, found - one) / rest);
        r.no_match_ms.push_back(std::max(0.0, missed - one) / rest);
    }
    keys::free_key_lists();
    keys::key_browser_state().filter = keys::KeyFilter::all;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dirs.push_back(a);
    }
    if (dirs.empty()) {
        std::fprintf(stderr, "usage: find_bench [--runs N] DIR...\n");
        return 2;
    }
    bench::headless_console();
    screen::prepare_display();
    screen::reset_input_settings();
    screen::reset_tag_list_settings();
    for (const std::string& dir : dirs) {
        for (const keys::KeyFilter filter :
             {keys::KeyFilter::all, keys::KeyFilter::not_certified}) {
            const Result r = measure(bench::read_listings(dir), runs, filter);
            if (r.open_ms.empty()) continue;
            const std::string label =
                std::to_string(r.keys) + " keys" +
                (filter == keys::KeyFilter::all ? "" : ", filter \"not certified by me\"");
            bench::print_figure(
                {"find: \"/\" opens the field, " + label, "ms", r.open_ms, "", {}, "<5"});
            bench::print_figure({"find: the first character (lays out the search), " + label,
                                 "ms",
                                 r.first_ms,
                                 "",
                                 {},
                                 "<5"});
            bench::print_figure({"find: each further character of an e-mail address, " + label,
                                 "ms",
                                 r.address_ms,
                                 "",
                                 {},
                                 "<5"});
            bench::print_figure({"find: each character that matches no key, " + label,
                                 "ms",
                                 r.no_match_ms,
                                 "",
                                 {},
                                 "<5"});
        }
    }
    return 0;
}
