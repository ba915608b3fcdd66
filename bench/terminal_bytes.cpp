// Counts the bytes the terminal backend sends to a terminal (a
// pseudo-terminal of 80x25 here) for: the start-up, a full repaint of a busy
// screen, an unchanged refresh, a one-cell change, a cursor move, and the
// end. Each terminal type is measured in a process of its own.
//
//   terminal_bytes [--figures] [TERM...]   (default: xterm-256color tmux-256color xterm)
//
// --figures prints "@figure" lines for the bench table instead, with the
// bytes a bare ncurses program writes for the same busy screen as anchor.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <curses.h>

#include "../bench/figure.hpp"
#include "codec/cp437.hpp"
#include "platform/cells.hpp"
#include "platform/terminal_backend.hpp"

namespace {

using platform::Cell;
using platform::CellGrid;
using platform::CursorShape;
using platform::CursorState;

// Reads everything the terminal side writes and counts it.
class Counter {
  public:
    // The thread starts as soon as the object exists and needs this object to stay where it is,
    // which is why copying is deleted below. It has to drain the master continuously, because a
    // writer on the slave side would block once the pseudo-terminal's buffer filled.
    explicit Counter(int master) : master_(master), thread_([this] { run(); }) {}
    ~Counter() {
        // The reader polls with a 20 ms timeout, so it sees the flag soon even on a silent
        // terminal and the join does not hang.
        stop_ = true;
        thread_.join();
    }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    // Bytes since the last call, once the output has been quiet for a while.
    long take() {
        // Starting at -1 forces at least two rounds, since the total is never negative. A silent
        // terminal reads 0, then 0 again, and returns 0 after about 120 ms; output that is still
        // arriving prolongs the loop by 60 ms a round.
        long last = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            const long now = total_.load();
            if (now == last) break;
            last = now;
        }
        // The total keeps growing for the object's whole life, so each caller gets only the part
        // beyond the last reading. Only the calling thread touches taken_, hence no atomic.
        const long delta = last - taken_;
        taken_ = last;
        return delta;
    }

  private:
    void run() {
        char buffer[65536];
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0) continue;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                total_ += n;
                // With TERMINAL_BYTES_DUMP set to a path, the raw bytes are kept as well. Append
                // mode lets the successive processes, one for each terminal type, add to the same
                // file.
                if (const char* dump = std::getenv("TERMINAL_BYTES_DUMP")) {
                    if (FILE* f = std::fopen(dump, "ab")) {
                        std::fwrite(buffer, 1, static_cast<std::size_t>(n), f);
                        std::fclose(f);
                    }
                }
            }
            // Once the slave side is closed, poll returns at once with a hang-up instead of
            // waiting, so without this pause the loop would spin until stop_ is set.
            if (n <= 0 && (fd.revents & POLLHUP) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    int master_;
    std::atomic<long> total_{0};
    std::atomic<bool> stop_{false};
    long taken_ = 0;
    // Declared last on purpose: members are initialised in declaration order, so the counters and
    // the stop flag exist before run() first reads them.
    std::thread thread_;
};

// A busy screen: every cell holds a character, colours change every few
// cells, a double frame runs round the edge, as on the program's fullest
// screens (a key list with its frame and marks).
CellGrid busy_screen() {
    CellGrid g{};
    // A fixed seed gives the same screen on each call, so the backend and the bare ncurses anchor
    // are measured on identical cells, in whichever process they run.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Yields 15 bits, 0 to 32767. The first call gives 21468, and 21468 % 9 is 3, so the first
        // run below is 4 + 3 = 7 cells long.
        return (seed >> 16) & 0x7FFFu;
    };
    const char* text = "The quick brown fox jumps over 13 lazy dogs; 0x7F 'keys' (ID) #42 ";
    const std::size_t text_len = std::strlen(text);
    std::size_t t = 0;
    for (int row = 1; row <= platform::screen_rows; ++row) {
        int col = 1;
        while (col <= platform::screen_columns) {
            const int run = 4 + static_cast<int>(next() % 9);
            const auto attr = static_cast<std::uint8_t>(next() & 0xFF);
            // A run of 4 to 12 cells shares one attribute and is cut off at the right edge. The
            // text index t carries on across runs and rows.
            for (int k = 0; k < run && col <= platform::screen_columns; ++k, ++col) {
                std::uint8_t ch = static_cast<std::uint8_t>(text[t++ % text_len]);
                // About one character in 23 is replaced by one from the upper half of code page
                // 437 (128 to 255), which has to be translated for a Unicode terminal.
                if (next() % 23 == 0) ch = static_cast<std::uint8_t>(128 + next() % 128);
                g[platform::cell_index(col, row)] = Cell{ch, attr};
            }
        }
    }
    // The frame goes over the finished text: 205 and 186 are the double horizontal and vertical
    // lines of code page 437.
    for (int col = 1; col <= platform::screen_columns; ++col) {
        g[platform::cell_index(col, 1)] = Cell{205, 0x1E};
        g[platform::cell_index(col, platform::screen_rows)] = Cell{205, 0x1E};
    }
    for (int row = 1; row <= platform::screen_rows; ++row) {
        g[platform::cell_index(1, row)] = Cell{186, 0x1E};
        g[platform::cell_index(platform::screen_columns, row)] = Cell{186, 0x1E};
    }
    // The corners come last because both loops above have written to these four cells. The
    // positions are literal, so they hold for a screen of 80x25 only.
    g[platform::cell_index(1, 1)] = Cell{201, 0x1E};
    g[platform::cell_index(80, 1)] = Cell{187, 0x1E};
    g[platform::cell_index(1, 25)] = Cell{200, 0x1E};
    g[platform::cell_index(80, 25)] = Cell{188, 0x1E};
    return g;
}

// The worst case: every cell's colours differ from its neighbour's.
CellGrid speckled_screen() {
    CellGrid g{};
    for (std::size_t i = 0; i < g.size(); ++i) {
        // The attribute advances by 37 modulo 256: cells 0, 1 and 2 get 0, 37 and 74, and cell 7
        // wraps from 259 to 3. As 37 is odd, 256 cells pass before a value repeats.
        g[i] = Cell{static_cast<std::uint8_t>('A' + i % 26),
                    static_cast<std::uint8_t>((i * 37) & 0xFF)};
    }
    return g;
}

struct Figure {
    const char* what;
    long bytes;
    // Zero means exactly no bytes; a positive target is a strict upper bound, so 60 bytes against
    // a target of 60 is a miss.
    long target;  // -1: no target
};

// Set by main before it forks, so the measuring processes inherit it.
bool as_figures = false;

// The anchor: the bytes plain ncurses writes for the busy screen (each cell
// with its own colour pair and character), in the same pseudo-terminal set-up.
long bare_ncurses_bytes(const std::string& term) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(slave, TIOCSWINSZ, &ws);
    Counter counter(master);
    FILE* out = ::fdopen(slave, "w");
    FILE* in = ::fdopen(::dup(slave), "r");
    std::string name = term;
    SCREEN* screen = newterm(name.c_str(), out, in);
    // The colour count can be asked only after newterm has loaded the terminal's description. With
    // fewer than 16 colours the "-16color" variant of the name is tried instead, for example
    // xterm-16color for xterm.
    if (screen != nullptr && tigetnum("colors") < 16) {
        endwin();
        delscreen(screen);
        name += "-16color";
        screen = newterm(name.c_str(), out, in);
    }
    if (screen == nullptr) return -1;
    start_color();
    curs_set(0);
    refresh();
    // Drops the bytes of ncurses' own start-up and first clear, so that the count below covers the
    // busy screen alone.
    counter.take();
    const CellGrid cells = busy_screen();
    const int colours = COLORS >= 16 ? 16 : 8;
    // PC attributes have blue in bit 0 and red in bit 2, ANSI numbers the reverse, so 1 becomes 4
    // and 6 becomes 3. Bit 3, the bright half, is kept by ansi_of.
    static const short ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    auto ansi_of = [](int pc) { return static_cast<short>(ansi[pc & 7] + (pc & 8)); };
    for (int row = 1; row <= platform::screen_rows; ++row) {
        for (int col = 1; col <= platform::screen_columns; ++col) {
            const Cell c = cells[platform::cell_index(col, row)];
            const int fg = (c.attr & 15) % colours;
            const int bg = ((c.attr >> 4) & 15) % colours;
            // Pairs start at 1 because ncurses reserves pair 0 for the default colours. With 16
            // colours, attribute 0x1E has foreground 14 and background 1, giving pair 1 + 14 + 16
            // = 31; with 8 colours the foreground folds to 6 and the pair is 15.
            const int pair = 1 + fg + colours * bg;
            init_pair(static_cast<short>(pair), ansi_of(fg), ansi_of(bg));
            wchar_t text[2] = {static_cast<wchar_t>(codec::cp437_to_unicode(c.ch)), 0};
            cchar_t cell;
            setcchar(&cell, text, A_NORMAL, static_cast<short>(pair), nullptr);
            mvadd_wch(row - 1, col - 1, &cell);
        }
    }
    refresh();
    // Taken before endwin, whose restoring sequences would otherwise be counted as part of the
    // screen.
    const long bytes = counter.take();
    endwin();
    delscreen(screen);
    return bytes;
}

// Returns 0 on success, 1 when the terminal cannot be set up and 2 when a target is missed; in
// figures mode misses do not affect the result.
int measure(const std::string& term) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(slave, TIOCSWINSZ, &ws);
    ::setenv("TERM", term.c_str(), 1);

    Counter counter(master);
    std::string error;
    auto backend = platform::TerminalBackend::open_on(slave, error);
    if (!backend) {
        std::fprintf(stderr, "%s: %s\n", term.c_str(), error.c_str());
        return 1;
    }
    std::vector<Figure> figures;
    const CursorState hidden{1, 1, CursorShape::hidden};
    // The steps from here on form a sequence: each starts from the screen the previous one left,
    // and each take() must come before the next step, or bytes would be charged to the wrong
    // figure.
    figures.push_back({"start-up (modes, alternate screen)", counter.take(), -1});

    CellGrid cells = busy_screen();
    backend->present(cells, hidden);
    figures.push_back({"full repaint, busy screen", counter.take(), 6000});

    backend->present(cells, hidden);
    figures.push_back({"unchanged refresh", counter.take(), 0});

    cells[platform::cell_index(40, 13)] = Cell{'#', 0x4E};
    backend->present(cells, hidden);
    figures.push_back({"one-cell change (cursor hidden)", counter.take(), 60});

    // A menu's highlight bar moves down one row: 40 cells change colour on
    // each of two rows.
    for (int col = 20; col < 60; ++col) {
        cells[platform::cell_index(col, 5)].attr = 0x1F;
        cells[platform::cell_index(col, 6)].attr = 0x70;
    }
    backend->present(cells, hidden);
    // Discards the cost of first painting the bar on row 5, so that the next figure holds only its
    // move to row 6.
    counter.take();
    for (int col = 20; col < 60; ++col) {
        cells[platform::cell_index(col, 5)].attr = 0x70;
        cells[platform::cell_index(col, 6)].attr = 0x1F;
    }
    backend->present(cells, hidden);
    figures.push_back({"one highlight move (two rows of 40 cells)", counter.take(), -1});

    backend->present(cells, CursorState{12, 20, CursorShape::underline});
    figures.push_back({"cursor shown (underline)", counter.take(), -1});

    backend->present(cells, CursorState{13, 20, CursorShape::underline});
    figures.push_back({"cursor moved one column", counter.take(), -1});

    // The changed cell lies three columns left of the visible cursor, so the terminal's cursor has
    // to end up back at column 13 after the write.
    cells[platform::cell_index(10, 20)] = Cell{'x', 0x2F};
    backend->present(cells, CursorState{13, 20, CursorShape::underline});
    figures.push_back({"one-cell change, cursor shown", counter.take(), 60});

    backend->begin_child(14);
    backend->end_child();
    // The bytes of the handover and return are dropped. The cells are unchanged, yet the target is
    // that of a full repaint, as a child program may have overwritten the screen.
    counter.take();
    backend->present(cells, hidden);
    figures.push_back({"repaint after a child program", counter.take(), 6000});

    backend->present(speckled_screen(), hidden);
    figures.push_back({"every cell a new colour (worst case)", counter.take(), -1});

    backend->shutdown();
    figures.push_back({"end (terminal given back)", counter.take(), -1});

    ::close(slave);
    if (as_figures) {
        // Runs only after the backend has shut down, on a second pseudo-terminal with its own
        // Counter, so the two counts cannot mix.
        const long bare = bare_ncurses_bytes(term);
        for (const Figure& f : figures) {
            bench::Figure out{term + ": " + f.what, "B", {static_cast<double>(f.bytes)}, "", {}, "-"};
            if (f.target > 0) out.target = "<" + std::to_string(f.target);
            if (f.target == 0) out.target = "=0";
            // Matches the label text given above, so the two strings must be changed together or
            // the anchor drops out. A bare count of -1 also leaves the anchor out.
            if (std::string(f.what) == "full repaint, busy screen" && bare >= 0) {
                out.anchor = "bare ncurses, same screen";
                out.anchor_samples = {static_cast<double>(bare)};
            }
            bench::print_figure(out);
        }
        return 0;
    }
    std::printf("TERM=%s\n", term.c_str());
    bool all_met = true;
    for (const Figure& f : figures) {
        const bool met = f.target < 0 || (f.target == 0 ? f.bytes == 0 : f.bytes < f.target);
        all_met = all_met && met;
        std::printf("  %-40s %6ld bytes", f.what, f.bytes);
        if (f.target == 0) std::printf("   target 0: %s", met ? "met" : "MISSED");
        if (f.target > 0) std::printf("   target < %ld: %s", f.target, met ? "met" : "MISSED");
        std::printf("\n");
    }
    return all_met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> terms;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--figures")
            as_figures = true;
        else
            terms.emplace_back(argv[i]);
    }
    // Giving --figures alone still measures the default types.
    if (terms.empty()) terms = {"xterm-256color", "tmux-256color", "xterm"};
    int status = 0;
    for (const std::string& term : terms) {
        // Text still buffered at the fork would be copied into the child and printed twice.
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int rc = measure(term);
            // _Exit does not flush stdio, so the child's printed results would be lost without
            // this when stdout is a pipe or file.
            std::fflush(nullptr);
            std::_Exit(rc);
        }
        int child = 0;
        ::waitpid(pid, &child, 0);
        // Waiting here keeps the reports in order, one type at a time. A child killed by a signal
        // counts as a failure too, and its codes 1 and 2 both become 1.
        if (!WIFEXITED(child) || WEXITSTATUS(child) != 0) status = 1;
        if (as_figures) status = 0;  // the table judges the targets
    }
    return status;
}
