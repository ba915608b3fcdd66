// The text viewer on a file of 100 MB: the time from the call to its first
// drawn page (reading the file and indexing its lines once), against reading
// the same bytes plainly; and the time per move (a line, a page, a column,
// the last page, the end of the longest line), each through text_viewer
// itself on the headless console, until the screen is handed over.
//
//   viewer_bench [--figures] [--runs N] [--megabytes N]
//
// --figures prints "@figure" lines for the table of `make bench`.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "figure.hpp"
#include "platform/console.hpp"
#include "platform/file_content.hpp"
#include "platform/headless_backend.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/text_viewer.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int moves = 1000;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Lines of 0 to 100 characters of words, some with accents (UTF-8) and
// tabs, up to `bytes` bytes.
void write_text_file(const fs::path& path, std::size_t bytes) {
    static const char* const words[] = {"the", "message", "Grüße", "key", "encrypted", "café",
                                        "and", "signature", "ring", "Köln", "PGP", "to\t"};
    std::ofstream out(path, std::ios::binary);
    std::string block;
    unsigned seed = 12345;
    std::size_t written = 0;
    while (written < bytes) {
        seed = seed * 1103515245u + 12345u;
        const unsigned length = (seed >> 8) % 100;
        std::string line;
        while (line.size() < length) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 8) % 12];
            line += ' ';
        }
        line += "\n";
        block += line;
        written += line.size();
        if (block.size() > (1u << 20)) {
            out << block;
            block.clear();
        }
    }
    out << block;
}

struct Run {
    double open_ms = 0;  // from the call to the first page handed over
    double move_ms = 0;  // per move after it
};

// One use of the viewer with `count` moves before Esc.
Run view(const fs::path& file, int count) {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    platform::HeadlessBackend& term = *backend;
    platform::use_backend(std::move(backend));
    screen::prepare_display();
    using namespace screen::key;
    const std::uint8_t keys[] = {down, down, pgdn, right, down, pgup, right, left, down, pgdn};
    for (int i = 0; i < count; ++i) {
        std::uint8_t k = keys[static_cast<std::size_t>(i) % std::size(keys)];
        if (i % 100 == 50) k = ctrl_pgdn;
        if (i % 100 == 75) k = end;
        if (i % 100 == 99) k = ctrl_pgup;
        term.push(codec::InputEvent::from_key(screen::pc_key_for_extended(k)));
    }
    term.push_char(27);
    std::vector<Clock::time_point> presented;
    presented.reserve(static_cast<std::size_t>(count) + 2);
    term.on_present = [&](const platform::CellGrid&) { presented.push_back(Clock::now()); };
    const auto start = Clock::now();
    screen::text_viewer(file.string());
    term.on_present = nullptr;
    Run run;
    if (presented.empty()) return run;
    run.open_ms = ms_between(start, presented.front());
    // The page of each move is handed over before the next key is read.
    if (count > 0 && presented.size() > static_cast<std::size_t>(count))
        run.move_ms = ms_between(presented.front(), presented[static_cast<std::size_t>(count)]) /
                      count;
    return run;
}

double plain_read_ms(const fs::path& file) {
    std::string bytes;
    const auto start = Clock::now();
    platform::read_regular_file(file.string(), bytes);
    return ms_between(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    bool as_figures = false;
    int runs = 5;
    int megabytes = 100;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--figures") {
            as_figures = true;
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--megabytes" && i + 1 < argc) {
            megabytes = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: viewer_bench [--figures] [--runs N] [--megabytes N]\n");
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "velkor-viewer-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return EXIT_FAILURE;
    const fs::path dir = pattern;
    const fs::path file = dir / "big.txt";
    write_text_file(file, static_cast<std::size_t>(megabytes) << 20);

    std::vector<double> opens, reads, per_move;
    for (int round = 0; round < runs; ++round) {
        reads.push_back(plain_read_ms(file));
        const Run run = view(file, moves);
        opens.push_back(run.open_ms);
        per_move.push_back(run.move_ms);
    }
    fs::remove_all(dir);

    const std::string size = std::to_string(megabytes) + " MB";
    const std::vector<bench::Figure> figures = {
        {"viewer: open of " + size + " to the first page", "ms", opens, "reading its bytes",
         reads, "<300"},
        {"viewer: time per move in " + size, "ms", per_move, "", {}, "<1"},
    };
    for (const bench::Figure& f : figures) {
        if (as_figures) {
            bench::print_figure(f);
            continue;
        }
        std::printf("%-45s %8.3f %s (median of %zu)", f.name.c_str(), bench::median(f.samples),
                    f.unit.c_str(), f.samples.size());
        if (!f.anchor.empty())
            std::printf("; %s: %.2f %s", f.anchor.c_str(), bench::median(f.anchor_samples),
                        f.unit.c_str());
        std::printf("\n");
    }
    return EXIT_SUCCESS;
}
