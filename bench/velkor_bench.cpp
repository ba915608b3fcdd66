// `make bench`: runs every benchmark of Velkor and pgp and prints one table
// (figure, min / median of its runs, the anchor measured in the same run,
// the ratio, the target).
//
//   velkor_bench [--keys 1000,10000] [--runs 5] [--budget 60] [--smoke]
//
// --runs is the most runs a figure gets; a figure stops earlier once its runs
// have taken --budget seconds (the 10,000-key gpg listings take about a
// minute each). --smoke: one run of everything on a ring of 30 keys and a
// folder of 200 files, to prove that the benchmarks still run.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/processes.hpp"
#include "driver/pty_session.hpp"
#include "driver/table.hpp"
#include "figure.hpp"

namespace fs = std::filesystem;
using namespace bench;
using namespace std::chrono_literals;

namespace {

struct Options {
    std::string source = VELKOR_SOURCE_DIR;
    std::string build = VELKOR_BUILD_DIR;
    std::vector<int> keys{1000, 10000};
    int runs = 5;
    double budget = 60;
    int files = 10000;
    bool smoke = false;
};

Options options;
std::string work;
std::vector<Figure> figures;

std::vector<double> sample(const std::function<double()>& once, int runs = options.runs) {
    std::vector<double> samples;
    double spent = 0;
    for (int i = 0; i < runs && (i == 0 || spent < options.budget); ++i) {
        const double s = once();
        if (s < 0) break;
        samples.push_back(s);
        spent += s;
    }
    return samples;
}

std::string thousands(int n) {
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

void progress(const std::string& what) {
    std::fprintf(stderr, "velkor_bench: %s\n", what.c_str());
}

// The bench ring of n keys, made on first use in the build folder.
std::string bench_ring(int n) {
    const std::string dir = options.build + "/bench-rings/ring" + std::to_string(n);
    Run make{{options.source + "/bench/make-ring.sh", std::to_string(n), dir},
             environment_with({"MAKE_RING_KEYS=" + options.build + "/bench/make_ring_keys"})};
    int status = 0;
    output_of(make, &status);
    if (status != 0) {
        std::fprintf(stderr, "velkor_bench: could not make the ring of %d keys\n", n);
        std::exit(1);
    }
    return dir;
}

// A writable copy of a ring's home (gpg writes lock files and its trust
// database).
std::string copy_home(const std::string& ring, const std::string& name) {
    const std::string home = work + "/" + name;
    fs::copy(ring, home, fs::copy_options::recursive);
    ::chmod(home.c_str(), 0700);
    return home;
}

std::vector<std::string> gpg_call(const std::string& home, std::vector<std::string> listing) {
    std::vector<std::string> argv{"gpg",
                                  "--homedir",
                                  home,
                                  "--no-default-keyring",
                                  "--keyring",
                                  "gnupg-ring:" + home + "/pubring.pgp",
                                  "--trust-model",
                                  "pgp",
                                  "--marginals-needed",
                                  "2",
                                  "--completes-needed",
                                  "1",
                                  "--max-cert-depth",
                                  "4",
                                  "--no-permission-warning",
                                  "--batch",
                                  "--with-colons",
                                  "--fixed-list-mode"};
    argv.insert(argv.end(), listing.begin(), listing.end());
    return argv;
}

std::string pgp_program() {
    return options.build + "/pgp/pgp";
}

std::vector<std::string> plain_environment(const std::string& home) {
    return environment_with({"PGPPATH=" + home, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                             "PATH=" + options.build + "/pgp:/usr/local/bin:/usr/bin:/bin",
                             "HOME=" + work, "NO_COLOR="});
}

void end_agent(const std::string& home) {
    output_of(Run{{"gpgconf", "--homedir", home, "--kill", "gpg-agent"}, plain_environment(home)});
}

// A folder of files for the chooser, as a message folder holds them.
std::string chooser_folder(int files) {
    const std::string dir = work + "/files";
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
double bare_curses_rss() {
    PtySession s;
    if (!s.start({options.build + "/bench/bare_curses"},
                 environment_with({"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}), work))
        return -1;
    if (!s.wait_for("bare ncurses", 5s)) return -1;
    s.settle(100ms);
    const long kb = peak_rss_kb(s.pid());
    s.type("q");
    s.stop();
    return static_cast<double>(kb);
}

struct StartUp {
    double seconds = -1;     // process start to the drawn main menu, without the key
    double pgp_seconds = 0;  // of it, the pgp runs (their wall times)
    double rss_kb = 0;       // peak resident set at the main menu
    double chooser_ms = -1;
};

// A folder whose "pgp" is the bench's timing stand-in (timed_pgp), first
// on Velkor's PATH; the stand-in runs the real pgp and notes its time.
std::string timed_pgp_folder() {
    const std::string dir = work + "/timed-pgp";
    if (!fs::exists(dir + "/pgp")) {
        fs::create_directories(dir);
        fs::create_symlink(options.build + "/bench/timed_pgp", dir + "/pgp");
    }
    return dir;
}

// The sum of the times the stand-in noted, and the file emptied.
double take_pgp_times(const std::string& file) {
    double sum = 0;
    std::ifstream in(file);
    for (double t = 0; in >> t;)
        sum += t;
    in.close();
    fs::remove(file);
    return sum;
}

// Starts Velkor on a pseudo-terminal, takes the title screen with a key,
// waits for the drawn main menu; then F2 and the drawn file chooser.
StartUp start_velkor(const std::string& home, const std::string& folder, bool chooser) {
    StartUp r;
    PtySession s;
    const std::string times = work + "/pgp-times";
    fs::remove(times);
    std::vector<std::string> env = environment_with(
        {"PGPPATH=" + home, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
         "PATH=" + timed_pgp_folder() + ":" + options.build + "/pgp:/usr/local/bin:/usr/bin:/bin",
         "VELKOR_BENCH_PGP=" + pgp_program(), "VELKOR_BENCH_PGP_TIMES=" + times, "HOME=" + work,
         "TERM=xterm-256color"});
    std::erase_if(env, [](const std::string& e) { return e.rfind("NO_COLOR=", 0) == 0; });
    if (!s.start({options.build + "/src/velkor"}, env, folder)) return r;
    if (!s.wait_for("Press F1", 10s)) return r;
    const auto title = s.settle(150ms);
    s.type(" ");
    const auto key = s.mark_time();
    if (!s.wait_for("Conventionally", 900s)) return r;
    const auto menu = s.settle(300ms);
    r.seconds = std::chrono::duration<double>(title - s.started()).count() +
                std::chrono::duration<double>(menu - key).count();
    r.pgp_seconds = take_pgp_times(times);
    r.rss_kb = static_cast<double>(peak_rss_kb(s.pid()));
    if (chooser) {
        s.type("\x1bOQ");  // F2
        if (s.wait_for("Directories:", 20s)) {
            const auto drawn = s.settle(300ms);
            r.chooser_ms = std::chrono::duration<double, std::milli>(drawn - s.mark_time()).count();
        }
    }
    s.stop();
    return r;
}

// Runs a bench program that prints "@figure" lines and keeps its figures.
void collect(const std::vector<std::string>& argv) {
    int status = 0;
    const std::string out = output_of(Run{argv, environment_with({})}, &status);
    std::istringstream lines(out);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        Figure f;
        if (parse_figure(line, f)) {
            figures.push_back(f);
            ++found;
        }
    }
    if (found == 0) {
        std::fprintf(stderr, "velkor_bench: %s printed no figures (exit %d)\n", argv[0].c_str(),
                     status);
        std::exit(1);
    }
}

void ring_figures(int n, const std::string& folder, double bare_rss, bool chooser) {
    const std::string keys = thousands(n) + " keys";
    progress("ring of " + keys);
    const std::string ring = bench_ring(n);
    const std::string home = copy_home(ring, "ring" + std::to_string(n));
    const std::vector<std::string> env = plain_environment(home);
    // The first listing after a copy may bring the trust database up to date.
    timed_run(Run{gpg_call(home, {"--list-keys"}), env});

    auto gpg = [&](std::vector<std::string> listing) {
        progress("gpg " + listing.back() + ", " + keys);
        return sample([&] { return timed_run(Run{gpg_call(home, listing), env}); });
    };
    const auto gpg_list = gpg({"--list-keys"});
    const auto gpg_fast = gpg({"--fast-list-mode", "--check-sigs"});
    const auto gpg_check = gpg({"--check-sigs"});

    const std::string listings = work + "/listings" + std::to_string(n);
    fs::create_directories(listings);
    std::vector<double> pgp_median_sum;
    double pgp_total = 0;
    const char* commands[] = {"-kv", "-kc", "-kvc"};
    for (int c = 0; c < 3; ++c) {
        progress(std::string("pgp ") + commands[c] + ", " + keys);
        Run run{{pgp_program(), commands[c], "*", home + "/pubring.pgp"}, env, home};
        run.stdout_path = listings + "/OUTPUT." + std::to_string(c + 1);
        const auto samples = sample([&] { return timed_run(run); });
        pgp_total += median(samples);
        Figure f{std::string("pgp ") + commands[c] + ", " + keys, "s", samples, "", {}, "-"};
        if (c == 0) {
            f.anchor = "gpg --list-keys";
            f.anchor_samples = gpg_list;
        } else if (c == 1) {
            f.anchor = "gpg --fast-list-mode --check-sigs";
            f.anchor_samples = gpg_fast;
            if (n >= 10000) f.target = "ratio<=1.2";
        } else {
            f.anchor = "gpg --list-keys";
            f.anchor_samples = gpg_list;
        }
        figures.push_back(f);
        if (c == 1) {
            Figure full{"pgp -kc against gpg's full check, " + keys,
                        "s",
                        samples,
                        "gpg --check-sigs",
                        gpg_check,
                        "-"};
            figures.push_back(full);
        }
    }

    progress("Velkor's start-up, " + keys);
    std::vector<double> own, total, in_pgp, rss, chooser_ms;
    sample([&] {
        const StartUp s = start_velkor(home, folder, chooser);
        if (s.seconds < 0) return -1.0;
        total.push_back(s.seconds);
        in_pgp.push_back(s.pgp_seconds);
        own.push_back(s.seconds - s.pgp_seconds);
        rss.push_back(s.rss_kb);
        if (s.chooser_ms >= 0) chooser_ms.push_back(s.chooser_ms);
        return s.seconds;
    });
    end_agent(home);
    figures.push_back(Figure{"start-up to the drawn main menu, " + keys,
                             "s",
                             total,
                             "the three pgp listings",
                             {pgp_total},
                             "-"});
    // Velkor's own share: the start-up less the pgp runs within it (timed
    // by the stand-in), against those runs.
    figures.push_back(Figure{"  of it Velkor's own share", "s", own, "its three pgp runs", in_pgp,
                             "ratio<=0.10"});
    figures.push_back(Figure{"peak resident set at the main menu, " + keys,
                             "KB",
                             rss,
                             "bare ncurses program",
                             {bare_rss},
                             n == 1000 ? "<=6144" : "-"});
    if (chooser)
        figures.push_back(
            Figure{"F2 to the drawn file chooser, " + thousands(options.files) + " files",
                   "ms",
                   chooser_ms,
                   "",
                   {},
                   "<30"});
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--smoke") {
            options.smoke = true;
            options.keys = {30};
            options.runs = 1;
            options.files = 200;
        } else if (a == "--keys") {
            options.keys.clear();
            std::stringstream in(value());
            std::string k;
            while (std::getline(in, k, ','))
                options.keys.push_back(std::atoi(k.c_str()));
        } else if (a == "--runs") {
            options.runs = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--budget") {
            options.budget = std::atof(value().c_str());
        } else {
            std::fprintf(stderr,
                         "usage: velkor_bench [--keys 1000,10000] [--runs N] [--budget S] "
                         "[--smoke]\n");
            return 2;
        }
    }
    std::string dir = (fs::temp_directory_path() / "velkor-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    work = dir;

    const std::string folder = chooser_folder(options.files);
    const double bare_rss = bare_curses_rss();
    for (std::size_t i = 0; i < options.keys.size(); ++i)
        ring_figures(options.keys[i], folder, bare_rss, i == 0);

    progress("the listing parser");
    std::vector<std::string> parse{options.build + "/bench/parse_listings_bench", "--figures",
                                   "--runs", std::to_string(options.smoke ? 1 : 7)};
    for (int n : options.keys)
        parse.push_back(work + "/listings" + std::to_string(n));
    collect(parse);

    progress("the key browser");
    std::vector<std::string> browser{options.build + "/bench/key_browser_bench", "--figures",
                                     "--runs", std::to_string(options.smoke ? 1 : 7)};
    for (int n : options.keys)
        browser.push_back(work + "/listings" + std::to_string(n));
    collect(browser);

    progress("find in the key browser");
    std::vector<std::string> find{options.build + "/bench/find_bench", "--runs",
                                  std::to_string(options.smoke ? 1 : 7)};
    for (int n : options.keys)
        find.push_back(work + "/listings" + std::to_string(n));
    collect(find);

    progress("terminal bytes");
    collect({options.build + "/bench/terminal_bytes", "--figures"});

    progress("the editor");
    collect({options.build + "/bench/editor_bench", "--figures", "--runs",
             std::to_string(options.smoke ? 1 : 7), "--lines", options.smoke ? "1000" : "100000"});

    fs::remove_all(work);
    const int missed = print_table(
        figures, options.smoke ? "make bench (smoke run: figures not comparable)" : "make bench");
    // The smoke run proves that everything runs; missed targets fail nothing.
    (void)missed;
    return 0;
}
