// The key browser on parsed listings of 1,000 and 10,000 keys: the time to
// open it (the entries, the screen and the first key's details, beyond the
// parse), the time per move of the highlight over 1,000 moves, and the heap
// the browser adds to the parsed key ring. Velkor's own work only: the
// screen is the headless console, so no terminal output is counted, and the
// times are the processor time of the run.
//
//   key_browser_bench [keys ...]            (default: 1000 10000)
//   key_browser_bench --figures [--runs N] DIR...
//
// The first form generates listings in PGP 2.6.3's columns (one key in ten
// with a second user ID, three to eight signatures a key). The second reads
// real listings (OUTPUT.1 to OUTPUT.3 in each DIR, as pgp wrote them for a
// bench ring) and prints "@figure" lines for the bench table.

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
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
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/tag_list.hpp"

// Heap accounting: every allocation carries its size in front of it.
namespace {
std::size_t heap_now = 0;
std::size_t heap_peak = 0;
constexpr std::size_t header = 16;
}  // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    heap_now += size;
    heap_peak = std::max(heap_peak, heap_now);
    return block + header;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    // The header in front of the block, found by address arithmetic.
    auto* block = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(p) - header);
    heap_now -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int moves = 1000;

std::string hex8(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string pad(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

keyring::Listings generate(int keys) {
    auto key_id = [](int i) { return hex8(static_cast<unsigned>(i) * 2654435761u); };
    auto user = [](int i) {
        char text[64];
        std::snprintf(text, sizeof text, "Person %05d <person%05d@example.org>", i, i);
        return std::string(text);
    };
    const std::string head =
        "\nKey ring: '/home/user/.pgp/pubring.pgp'\nType Bits/KeyID    Date       User ID\n";
    std::string view = head, fingerprints = head, check = head;
    std::string table = "\n  KeyID    Trust     Validity  User ID\n";
    for (int i = 1; i <= keys; ++i) {
        const std::string key_line = "pub  2048/" + key_id(i) + " 2024/01/15 " + user(i) + "\n";
        view += key_line;
        fingerprints += key_line + "          Key fingerprint =  ";
        for (int g = 0; g < 10; ++g)
            fingerprints += (g == 0   ? ""
                             : g == 5 ? "  "
                                      : " ") +
                            hex8(static_cast<unsigned>(i * 7919 + g)).substr(4);
        fingerprints += "\n";
        if (i % 10 == 0) view += std::string(30, ' ') + "p" + std::to_string(i) + " <p@work>\n";
        check += key_line;
        table += "  " + key_id(i) + " " + pad("marginal", 9) + " " + pad("complete", 9) + " " +
                 user(i) + "\n";
        for (int s = 1; s <= 3 + i % 6; ++s) {
            const int signer = (i + s * 13) % keys + 1;
            check += "sig!      " + key_id(signer) + " 2024/02/01  " + user(signer) + "\n";
            table +=
                "c          " + pad("complete", 9) + std::string(12, ' ') + user(signer) + "\n";
        }
    }
    keyring::Listings l;
    l.gathered_ok = true;
    l.view = {keyring::Listing::State::read, view};
    l.check = {keyring::Listing::State::read, check + table};
    l.fingerprints = {keyring::Listing::State::read, fingerprints};
    return l;
}

struct Result {
    int keys = 0;
    std::vector<double> open_ms;           // opening and leaving with Esc
    std::vector<double> move_ms;           // per move
    std::vector<double> filtered_move_ms;  // per move, with the filter "not certified by me"
    std::vector<double> browser_heap;      // the most heap the browser added, KiB
    double ring_heap = 0;                  // the parsed key ring, KiB
};

// Runs the browser over a script of `count` moves of the highlight (Down,
// and Up back from the last entry, so that every key moves it) and Esc;
// its time in ms.
double browse(int count) {
    platform::HeadlessBackend& term = bench::headless_console();
    keys::user_id_list().count = keys::build_user_id_list();
    const int entries =
        static_cast<int>(keys::make_key_view(keys::key_data(), keys::user_id_list(),
                                             keys::KeyOrder::ring, keys::key_browser_state().filter)
                             .size());
    const codec::PcKey down = screen::pc_key_for_extended(screen::key::down);
    const codec::PcKey up = screen::pc_key_for_extended(screen::key::up);
    int at = 1;
    int step = 1;
    for (int i = 0; i < count && entries > 1; ++i) {
        if (at + step < 1 || at + step > entries) step = -step;
        at += step;
        term.push(codec::InputEvent::from_key(step > 0 ? down : up));
    }
    term.push_char(screen::key::esc);
    const keys::ComposeMessage compose = [] {};
    const double start = bench::cpu_ms();
    keys::key_browser(compose);
    return bench::cpu_ms() - start;
}

Result measure(const keyring::Listings& listings, int runs) {
    Result r;
    const std::size_t before = heap_now;
    keys::parse_key_listings(listings);
    r.keys = static_cast<int>(keys::key_data().key_list.size());
    r.ring_heap = static_cast<double>(heap_now - before) / 1024.0;
    browse(moves);  // warms the caches and the heap
    for (int i = 0; i < runs; ++i) {
        const std::size_t at_start = heap_now;
        heap_peak = heap_now;
        const double open = browse(0);
        r.browser_heap.push_back(static_cast<double>(heap_peak - at_start) / 1024.0);
        const double with_moves = browse(moves);
        r.open_ms.push_back(open);
        r.move_ms.push_back(std::max(0.0, with_moves - open) / moves);
        keys::key_browser_state().filter = keys::KeyFilter::not_certified;
        const double filtered_open = browse(0);
        const double filtered_moves = browse(moves);
        keys::key_browser_state().filter = keys::KeyFilter::all;
        r.filtered_move_ms.push_back(std::max(0.0, filtered_moves - filtered_open) / moves);
    }
    keys::free_key_lists();
    return r;
}

void prepare() {
    bench::headless_console();
    screen::prepare_display();
    screen::reset_input_settings();
    screen::reset_tag_list_settings();
    pgp_runner::settings().my_name = "PERSON 00001";
}

void print_table(const std::vector<Result>& results) {
    std::printf("key browser (median of the runs; %d moves of the highlight a run)\n", moves);
    std::printf("%8s %10s %14s %14s %16s\n", "keys", "open ms", "us per move", "ring heap KiB",
                "browser heap KiB");
    for (const Result& r : results)
        std::printf("%8d %10.2f %14.2f %14.0f %16.0f\n", r.keys, bench::median(r.open_ms),
                    1000.0 * bench::median(r.move_ms), r.ring_heap, bench::median(r.browser_heap));
    if (results.size() >= 2)
        std::printf("per move, largest ring / smallest ring: %.2f\n",
                    bench::median(results.back().move_ms) / bench::median(results.front().move_ms));
}

void print_figures(const std::vector<Result>& results) {
    for (const Result& r : results) {
        const std::string keys = std::to_string(r.keys) + " keys";
        bench::print_figure(
            {"key browser: open (beyond the parse), " + keys, "ms", r.open_ms, "", {}, "<50"});
        bench::print_figure({"key browser: heap beyond the key ring, " + keys,
                             "KiB",
                             r.browser_heap,
                             "the key ring",
                             {r.ring_heap},
                             "-"});
    }
    const Result& small = results.front();
    const Result& large = results.back();
    bench::print_figure({"key browser: per move, " + std::to_string(large.keys) + " keys", "ms",
                         large.move_ms, "per move, " + std::to_string(small.keys) + " keys",
                         small.move_ms, "<1"});
    bench::print_figure({"key browser: per move, " + std::to_string(large.keys) +
                             " keys, filter \"not certified by me\"",
                         "ms", large.filtered_move_ms, "per move, all keys", large.move_ms, "<1"});
}

}  // namespace

int main(int argc, char** argv) {
    const bool as_figures = argc > 1 && std::string(argv[1]) == "--figures";
    int runs = 7;
    std::vector<int> sizes;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--figures") continue;
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (as_figures)
            dirs.push_back(a);
        else
            sizes.push_back(std::atoi(a.c_str()));
    }
    if (!as_figures && sizes.empty()) sizes = {1000, 10000};
    prepare();
    std::vector<Result> results;
    if (as_figures) {
        for (const std::string& dir : dirs)
            results.push_back(measure(bench::read_listings(dir), runs));
        if (results.empty()) return 1;
        print_figures(results);
    } else {
        for (int keys : sizes)
            results.push_back(measure(generate(keys), runs));
        print_table(results);
    }
    return 0;
}
