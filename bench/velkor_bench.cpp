// `make bench`: runs every benchmark of Velkor and pgp and prints one table
// (figure, min / median of its runs in wall and processor time, the anchor
// measured in the same run, the ratios, the target).
//
//   velkor_bench [--keys 1000,10000] [--runs 5] [--budget 60] [--full-check] [--smoke]
//
// pgp's figures run in pairs with their anchor (gpg's own call on the same
// home), ours and the anchor in turns. --runs is the most runs (pairs) a
// figure gets; a figure stops earlier once its runs have taken --budget
// seconds. --full-check: gpg's full check also at 10,000 keys (12 to 15
// minutes a run). --smoke: one run of everything on a ring of 30 keys and
// a folder of 200 files, to prove that the benchmarks still run.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/table.hpp"
#include "figure_groups.hpp"

namespace fs = std::filesystem;
using namespace bench;
using namespace std::chrono_literals;

namespace {

// A folder of files for the chooser, as a message folder holds them.
std::string chooser_folder(const Bench& bench, int files) {
    const std::string dir = bench.work + "/files";
    fs::create_directories(dir);
    for (int i = 0; i < files; ++i) {
        const char* ext = i % 3 == 0 ? ".asc" : (i % 3 == 1 ? ".pgp" : ".txt");
        std::ofstream(dir + "/message" + std::to_string(i) + ext) << "x\n";
    }
    for (int i = 0; i < files / 50; ++i)
        fs::create_directories(dir + "/folder" + std::to_string(i));
    return dir;
}

// The peak resident set of a bare ncurses program on the terminal.
double bare_curses_rss(const Bench& bench) {
    velkor_test::PtySession s(
        on_pty({{bench.options.build + "/bench/bare_curses"},
                environment_with({"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}),
                bench.work}));
    if (!s.started()) return -1;
    if (!s.wait_for("bare ncurses", 5s)) return -1;
    s.settle(100ms);
    const long kb = peak_rss_kb(s.pid());
    s.type("q");
    s.stop();
    return static_cast<double>(kb);
}

// Runs a bench program that prints "@figure" lines and keeps its figures.
void collect(Bench& bench, const std::vector<std::string>& argv) {
    int status = 0;
    const std::string out = output_of(Run{argv, environment_with({})}, &status);
    std::istringstream lines(out);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        Figure f;
        if (parse_figure(line, f)) {
            bench.figures.push_back(f);
            ++found;
        }
    }
    if (found == 0) {
        std::fprintf(stderr, "velkor_bench: %s printed no figures (exit %d)\n", argv[0].c_str(),
                     status);
        std::exit(1);
    }
}

bool parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--smoke") {
            o.smoke = true;
            o.keys = {30};
            o.runs = 1;
            o.files = 200;
        } else if (a == "--keys") {
            o.keys.clear();
            std::stringstream in(value());
            std::string k;
            while (std::getline(in, k, ','))
                o.keys.push_back(std::atoi(k.c_str()));
        } else if (a == "--runs") {
            o.runs = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--budget") {
            o.budget = std::atof(value().c_str());
        } else if (a == "--full-check") {
            o.full_check = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Bench bench;
    if (!parse_options(argc, argv, bench.options)) {
        std::fprintf(stderr,
                     "usage: velkor_bench [--keys 1000,10000] [--runs N] [--budget S] "
                     "[--full-check] [--smoke]\n");
        return 2;
    }
    std::string dir = (fs::temp_directory_path() / "velkor-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    bench.work = dir;
    const Options& o = bench.options;

    const std::string folder = chooser_folder(bench, o.files);
    const double bare_rss = bare_curses_rss(bench);
    for (std::size_t i = 0; i < o.keys.size(); ++i) {
        const int n = o.keys[i];
        bench.progress("ring of " + thousands(n) + " keys");
        const std::string home = copy_home(bench, bench_ring(bench, n), "ring" + std::to_string(n));
        listing_figures(bench, n, home, bench.work + "/listings" + std::to_string(n));
        if (i == 0) uncached_check_figure(bench, n, bench_ring(bench, n));
        message_figures(bench, n, home);
        startup_figures(bench, n, home, folder, bare_rss, i == 0);
        if (i == 0) terminal_figures(bench, n, home);
        end_agent(bench, home);
    }
    pgp2_figures(bench, o.smoke ? 30 : 1000);
    pgp2_add_figure(bench, o.smoke ? 1000 : 100000);

    const std::string runs = std::to_string(o.smoke ? 1 : 7);
    auto on_listings = [&](const std::string& program) {
        std::vector<std::string> call{o.build + "/bench/" + program, "--figures", "--runs", runs};
        if (program == "find_bench") call.erase(call.begin() + 1);
        for (int n : o.keys)
            call.push_back(bench.work + "/listings" + std::to_string(n));
        return call;
    };
    bench.progress("the listing parser");
    collect(bench, on_listings("parse_listings_bench"));
    bench.progress("the key browser");
    collect(bench, on_listings("key_browser_bench"));
    bench.progress("find in the key browser");
    collect(bench, on_listings("find_bench"));
    bench.progress("the key list's orders and filters");
    collect(bench, on_listings("key_view_bench"));
    bench.progress("recipients");
    collect(bench, on_listings("recipients_bench"));
    bench.progress("terminal bytes");
    collect(bench, {o.build + "/bench/terminal_bytes", "--figures"});
    bench.progress("the editor");
    collect(bench, {o.build + "/bench/editor_bench", "--figures", "--runs", runs, "--lines",
                    o.smoke ? "1000" : "100000"});
    bench.progress("the text viewer");
    collect(bench, {o.build + "/bench/viewer_bench", "--figures", "--runs", runs, "--megabytes",
                    o.smoke ? "1" : "100"});

    fs::remove_all(bench.work);
    const int missed = print_table(
        bench.figures, o.smoke ? "make bench (smoke run: figures not comparable)" : "make bench");
    // The smoke run proves that everything runs; missed targets fail nothing.
    (void)missed;
    return 0;
}
