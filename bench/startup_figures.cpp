// Velkor on a pseudo-terminal: its start-up, its own share of it, its
// memory, the file chooser, and the key browser and the main menu drawn as
// xterm-256color and through tmux as tmux-256color.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "figure_groups.hpp"

namespace bench {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velkor_test::PtySession;

namespace {

struct StartUp {
    double seconds = -1;     // process start to the drawn main menu, without the key
    double pgp_seconds = 0;  // of it, the pgp runs (their wall times)
    int pgp_runs = 0;
    double rss_kb = 0;       // peak resident set at the main menu
    double chooser_ms = -1;
};

// A folder whose "pgp" is the bench's timing stand-in (timed_pgp), first
// on Velkor's PATH; the stand-in runs the real pgp and notes its time.
std::string timed_pgp_folder(const Bench& bench) {
    const std::string dir = bench.work + "/timed-pgp";
    if (!fs::exists(dir + "/pgp")) {
        fs::create_directories(dir);
        fs::create_symlink(bench.options.build + "/bench/timed_pgp", dir + "/pgp");
    }
    return dir;
}

// The sum of the times the stand-in noted and their number, and the file
// emptied.
double take_pgp_times(const std::string& file, int* runs = nullptr) {
    double sum = 0;
    int count = 0;
    std::ifstream in(file);
    for (double t = 0; in >> t; ++count)
        sum += t;
    in.close();
    fs::remove(file);
    if (runs != nullptr) *runs = count;
    return sum;
}

// The stand-in's own time around each run it notes (its start, its fork
// and wait, its end), which Velkor would not spend with the real pgp: the
// stand-in's wall time on a program that does nothing, less the time it
// notes for that program (the median of 21 runs, in seconds).
double stand_in_cost(const Bench& bench) {
    const std::string times = bench.work + "/stand-in-times";
    const char* nothing = fs::exists("/bin/true") ? "/bin/true" : "/usr/bin/true";
    std::vector<double> costs;
    for (int i = 0; i < 21; ++i) {
        fs::remove(times);
        const Timing t = measure(Run{{bench.options.build + "/bench/timed_pgp"},
                                     environment_with({std::string("VELKOR_BENCH_PGP=") + nothing,
                                                       "VELKOR_BENCH_PGP_TIMES=" + times})});
        if (t.wall < 0) continue;
        costs.push_back(t.wall - take_pgp_times(times));
    }
    if (costs.empty()) return 0;
    std::sort(costs.begin(), costs.end());
    return std::max(0.0, costs[costs.size() / 2]);
}

std::vector<std::string> velkor_environment(const Bench& bench, const std::string& home,
                                            const std::string& term, const std::string& times) {
    std::vector<std::string> env = environment_with(
        {"PGPPATH=" + home, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
         "PATH=" + timed_pgp_folder(bench) + ":" + bench.options.build +
             "/pgp:/usr/local/bin:/usr/bin:/bin",
         "VELKOR_BENCH_PGP=" + pgp_program(bench), "VELKOR_BENCH_PGP_TIMES=" + times,
         "HOME=" + bench.work, "TERM=" + term});
    std::erase_if(env, [](const std::string& e) { return e.rfind("NO_COLOR=", 0) == 0; });
    return env;
}

// Starts Velkor on a pseudo-terminal, takes the title screen with a key,
// waits for the drawn main menu; then F2 and the drawn file chooser.
StartUp start_velkor(const Bench& bench, const std::string& home, const std::string& folder,
                     bool chooser) {
    StartUp r;
    const std::string times = bench.work + "/pgp-times";
    fs::remove(times);
    PtySession s(on_pty({{bench.options.build + "/src/velkor"},
                         velkor_environment(bench, home, "xterm-256color", times), folder}));
    if (!s.started()) return r;
    if (!s.wait_for("Press F1", 10s)) return r;
    const auto title = s.settle(150ms);
    s.type(" ");
    const auto key = s.mark_time();
    if (!s.wait_for("Conventionally", 900s)) return r;
    const auto menu = s.settle(300ms);
    r.seconds = std::chrono::duration<double>(title - s.start_time()).count() +
                std::chrono::duration<double>(menu - key).count();
    r.pgp_seconds = take_pgp_times(times, &r.pgp_runs);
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

struct Drawing {
    double browser_ms = -1;  // "4" at the main menu to the drawn key browser
    double menu_ms = -1;     // Escape in the browser to the drawn main menu
    double browser_bytes = 0;
};

// The time from the key to the last byte of the screen it draws (nothing
// more for 300 ms), and the bytes it took.
double draw_time(PtySession& s, const std::string& keys, double* bytes = nullptr) {
    s.type(keys);
    const auto drawn = s.settle(300ms);
    if (bytes != nullptr) *bytes = static_cast<double>(s.bytes_since_mark());
    if (s.bytes_since_mark() == 0) return -1;
    return std::chrono::duration<double, std::milli>(drawn - s.mark_time()).count();
}

// Velkor on a pseudo-terminal as xterm-256color, or inside tmux (tmux then
// draws on the pseudo-terminal as xterm-256color, Velkor draws on tmux as
// tmux-256color): the main menu, then the key browser and back.
Drawing draw_screens(const Bench& bench, const std::string& home, bool through_tmux) {
    Drawing d;
    const std::string times = bench.work + "/pgp-times-terminal";
    const std::string velkor = bench.options.build + "/src/velkor";
    std::vector<std::string> argv = {velkor};
    std::vector<std::string> env = velkor_environment(bench, home, "xterm-256color", times);
    const std::string socket = "velkor-bench-" + std::to_string(::getpid());
    if (through_tmux) {
        const std::string conf = bench.work + "/tmux.conf";
        std::ofstream(conf) << "set -g default-terminal tmux-256color\nset -g status off\n"
                            "set -s escape-time 0\n";
        argv = {"/usr/bin/tmux", "-L", socket, "-f", conf, "new-session", "-x", "80", "-y", "25",
                "env", "TERM=tmux-256color", velkor};
    }
    PtySession s(on_pty({argv, env, home}));
    if (!s.started()) return d;
    if (s.wait_for("Press F1", 10s)) {
        s.settle(300ms);
        s.type(" ");
        if (s.wait_for("Conventionally", 900s)) {
            s.settle(500ms);
            d.browser_ms = draw_time(s, "4", &d.browser_bytes);
            d.menu_ms = draw_time(s, "\x1b");
        }
    }
    s.stop();
    if (through_tmux)
        output_of(Run{{"/usr/bin/tmux", "-L", socket, "kill-server"}, environment_with({})});
    fs::remove(times);
    return d;
}

}  // namespace

void startup_figures(Bench& bench, int n, const std::string& home, const std::string& folder,
                     double bare_rss, bool chooser) {
    const std::string keys = thousands(n) + " keys";
    bench.progress("Velkor's start-up, " + keys);
    std::vector<double> own, total, in_pgp, rss, chooser_ms;
    const double cost = stand_in_cost(bench);
    bench.sample([&] {
        const StartUp s = start_velkor(bench, home, folder, chooser);
        if (s.seconds < 0) return -1.0;
        total.push_back(s.seconds);
        in_pgp.push_back(s.pgp_seconds);
        own.push_back(s.seconds - s.pgp_seconds - s.pgp_runs * cost);
        rss.push_back(s.rss_kb);
        if (s.chooser_ms >= 0) chooser_ms.push_back(s.chooser_ms);
        return s.seconds;
    });
    end_agent(bench, home);
    Figure startup{"start-up to the drawn main menu, " + keys, "s", total, "its three pgp runs",
                   in_pgp, n >= 10000 ? "<=1.5" : "-"};
    startup.paired = true;
    bench.figures.push_back(startup);
    // Velkor's own share: the start-up less the pgp runs within it (timed
    // by the stand-in) and less the stand-in's own time around each.
    bench.figures.push_back(Figure{"  of it Velkor's own share", "s", own, "", {}, "<=0.02"});
    bench.figures.push_back(Figure{"  the stand-in's own time around a pgp run (taken off)", "ms",
                                   {cost * 1000}, "", {}, "-"});
    bench.figures.push_back(Figure{"peak resident set at the main menu, " + keys, "KB", rss,
                                   "bare ncurses program", {bare_rss},
                                   n == 1000 ? "<=6144" : "-"});
    if (chooser)
        bench.figures.push_back(
            Figure{"F2 to the drawn file chooser, " + thousands(bench.options.files) + " files",
                   "ms", chooser_ms, "", {}, "<30"});
}

void terminal_figures(Bench& bench, int n, const std::string& home) {
    const std::string keys = thousands(n) + " keys";
    bench.progress("screens drawn as xterm-256color and through tmux, " + keys);
    Series browser[2], menu[2];
    std::vector<double> bytes[2];
    bench.sample([&] {
        double took = 0;
        for (int t = 0; t < 2; ++t) {
            const Drawing d = draw_screens(bench, home, t == 1);
            if (d.browser_ms < 0 || d.menu_ms < 0) return -1.0;
            browser[t].wall.push_back(d.browser_ms);
            menu[t].wall.push_back(d.menu_ms);
            bytes[t].push_back(d.browser_bytes);
            took += (d.browser_ms + d.menu_ms) / 1000;
        }
        return took;
    });
    end_agent(bench, home);
    auto pair_figure = [&](const std::string& name, const Series* s) {
        Figure f{name + " through tmux, " + keys, "ms", s[1].wall, "xterm-256color on the pty",
                 s[0].wall, "-"};
        f.paired = true;
        return f;
    };
    bench.figures.push_back(pair_figure("key browser drawn (\"4\")", browser));
    bench.figures.push_back(pair_figure("main menu drawn (Escape)", menu));
    bench.figures.push_back(Figure{"  bytes of the key browser, xterm-256color", "B", bytes[0],
                                   "", {}, "-"});
    bench.figures.push_back(Figure{"  bytes of the key browser through tmux", "B", bytes[1],
                                   "", {}, "-"});
}

}  // namespace bench
