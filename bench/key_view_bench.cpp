// The key browser's order and filter (F7, F8) on pgp's real listings of a
// bench ring: the time to make the list of shown keys in each order (all
// keys) and with each filter (ring order), which is what F7 and F8 cost
// beyond drawing the list again. Velkor's own work only: the processor time
// of the call, the median of the runs.
//
//   key_view_bench --figures [--runs N] DIR...   (DIR: OUTPUT.1 to OUTPUT.3)
//
// It prints "@figure" lines for the bench table.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../bench/figure.hpp"
#include "../bench/key_screen_bench.hpp"
#include "keyring/key_ring.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_data.hpp"
#include "keys/key_view.hpp"
#include "keys/user_id_list.hpp"

namespace {

using keys::KeyFilter;
using keys::KeyOrder;

// The time of one view, in ms; `shown` receives its length.
double time_view(KeyOrder order, KeyFilter filter, std::size_t& shown) {
    const double start = bench::cpu_ms();
    const std::vector<int> view =
        keys::make_key_view(keys::key_data(), keys::user_id_list(), order, filter);
    const double ms = bench::cpu_ms() - start;
    shown = view.size();
    return ms;
}

std::string name_of(KeyOrder order) {
    const std::string label(keys::order_label(order));
    return label.empty() ? "in ring order" : label;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--figures") continue;
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dirs.push_back(a);
    }
    if (dirs.empty()) {
        std::fprintf(stderr, "usage: key_view_bench --figures [--runs N] DIR...\n");
        return 2;
    }
    bench::headless_console();
    for (const std::string& dir : dirs) {
        keys::parse_key_listings(bench::read_listings(dir));
        keys::user_id_list().count = keys::build_user_id_list();
        const std::string keys = std::to_string(keys::user_id_list().count) + " keys";
        std::size_t shown = 0;
        for (const KeyOrder order :
             {KeyOrder::name, KeyOrder::key_id, KeyOrder::created, KeyOrder::validity}) {
            std::vector<double> ms;
            time_view(order, KeyFilter::all, shown);  // warms the caches
            for (int i = 0; i < runs; ++i)
                ms.push_back(time_view(order, KeyFilter::all, shown));
            bench::print_figure(
                {"key list: sort " + name_of(order) + ", " + keys, "ms", ms, "", {}, "<20"});
        }
        for (const KeyFilter filter : {KeyFilter::mine, KeyFilter::valid, KeyFilter::not_certified,
                                       KeyFilter::revoked_or_disabled}) {
            std::vector<double> ms;
            time_view(KeyOrder::ring, filter, shown);
            for (int i = 0; i < runs; ++i)
                ms.push_back(time_view(KeyOrder::ring, filter, shown));
            bench::print_figure({"key list: filter \"" + std::string(keys::filter_label(filter)) +
                                     "\" (" + std::to_string(shown) + " shown), " + keys,
                                 "ms",
                                 ms,
                                 "",
                                 {},
                                 "<20"});
        }
        keys::free_key_lists();
    }
    return 0;
}
