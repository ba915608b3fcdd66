/*
 * Runs a program in an 80 x 25 pane of a private tmux server, types and clicks into it, and reads
 * back the cells, cursor and exit code for the tests. Each operation starts a short-lived tmux
 * client; keys go in through send-keys, and capture-pane output comes back through parse_capture
 * as a Screen. The pane's shell script and this class talk through files in dir(): ready, go, pid,
 * status and the two stty records. start must succeed before anything is sent. Tests poll for a
 * result, since sending a key does not wait for the program to react.
 */
#include "tmux_terminal.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "codec/cp437.hpp"

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// PC colour for an ANSI colour 0..15.
int pc_colour(int ansi) {
    // ANSI has red in bit 0 and blue in bit 2, PC colours the other way round, so the table swaps
    // these bits. The brightness bit stays: ANSI 11 is 3 + 8 and gives 6 + 8 = 14.
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[ansi & 7] + (ansi & 8);
}

// The lead byte tells the length and each later byte carries six bits: U+25BA becomes E2 96 BA.
void append_utf8(std::string& s, char32_t u) {
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The CP437 code shown as this character (the glyphs of 1..31 included).
int cp437_of(char32_t u) {
    // The lowest matching code wins. Codes 0 and 255 are not tried, and a character that no tried
    // code shows gives -1.
    if (u == U' ') return ' ';
    for (int code = 1; code < 255; ++code) {
        if (codec::cp437_to_unicode(static_cast<std::uint8_t>(code)) == u) return code;
    }
    return -1;
}

// A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
// opens them again: it's becomes 'it'\''s'. start needs this because tmux hands its command to a
// shell as one string.
std::string shell_quote(std::string_view s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

void hex_bytes(std::string_view bytes, std::vector<std::string>& out) {
    for (char c : bytes) {
        char buf[4];
        // Without the cast a byte such as 0xC3 could be a negative char, widen to ffffffc3 and be
        // cut to "fff" by the four-byte buffer.
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(c));
        out.emplace_back(buf);
    }
}

// The script the pane runs: $1 is the record folder, the rest the command.
constexpr const char* pane_script = R"(d="$1"; shift
printf 'velkor e2e: the screen before the program\n'
printf 'a second line, \033[1;33mcoloured\033[0m, and the cursor after it: '
stty -a > "$d/stty-before"
: > "$d/ready"
while [ ! -e "$d/go" ]; do sleep 0.01; done
# The shell's own report of a signal death ("Segmentation fault") would
# change the screen: the shell's errors go nowhere, the program's to the pane.
exec 3>&2 2>/dev/null
# Ctrl-C and Ctrl-\ typed in the pane reach its whole foreground group, this
# script too: a trap (not an ignore, which the program would inherit) keeps
# it waiting for the program, as a shell's job control would.
trap : INT QUIT
sh -c 'exec 2>&3 3>&-; echo $$ > "$0/pid"; exec "$@"' "$d" "$@"
echo $? > "$d/status.tmp"
stty -a > "$d/stty-after"
mv "$d/status.tmp" "$d/status"
# A server that the tests could not end goes away by itself.
exec sleep 600
)";

// start puts the terminal description in place of @TERM@. With the status line off, the pane keeps
// all 25 rows of the window.
constexpr const char* tmux_config = R"(set -g default-terminal "@TERM@"
set -s escape-time 5
set -g status off
set -g remain-on-exit off
set -g history-limit 100
)";

// An SGR mouse report.
std::string sgr_mouse(int code, int col, int row, char final) {
    // The final letter is 'M' for a press or a movement and 'm' for a release; columns and rows
    // count from 1. Code 0 at column 10, row 5 with 'M' gives ESC [<0;10;5M.
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" +
           std::to_string(row) + final;
}

}  // namespace

// Nothing is trimmed: each column gives one character. An offset into the string is a column only
// while the characters before it are ASCII, as others take two to four bytes.
std::string Screen::row_text(int row) const {
    std::string s;
    for (int col = 1; col <= columns; ++col)
        append_utf8(s, at(col, row).ch);
    return s;
}

std::string Screen::text() const {
    std::string s;
    for (int row = 1; row <= rows; ++row)
        s += row_text(row) + "\n";
    // The cursor line makes a comparison of two texts also notice a cursor that moved or changed
    // its visibility.
    s += "cursor " + std::to_string(cursor_col) + "," + std::to_string(cursor_row) +
         (cursor_visible ? " shown" : " hidden") + "\n";
    return s;
}

// With no separator between rows, a message that wrapped at the right edge can be found as one
// string.
std::string Screen::flowing_text() const {
    std::string s;
    for (int row = 1; row <= rows; ++row) s += row_text(row);
    return s;
}

bool operator==(const Screen& a, const Screen& b) {
    // The default-colour flags take no part: a foreground set by code 39 equals one set by code
    // 37, as both are colour 7. cp437 is left out too, being derived from ch.
    if (a.cursor_col != b.cursor_col || a.cursor_row != b.cursor_row ||
        a.cursor_visible != b.cursor_visible) {
        return false;
    }
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const Cell& x = a.cells[i];
        const Cell& y = b.cells[i];
        if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg || x.bold != y.bold ||
            x.reverse != y.reverse) {
            return false;
        }
    }
    return true;
}

// Walks the bytes once with a pen holding the current attributes; each character is stored as a
// copy of the pen. Only colour, bold and reverse codes change the pen, and other escape sequences
// that begin with ESC [ are skipped whole.
Screen parse_capture(std::string_view captured, bool bold_is_bright) {
    Screen screen;
    int row = 1;
    int col = 1;
    Cell pen;
    auto reset_pen = [&pen] { pen = Cell{}; };
    std::size_t i = 0;
    while (i < captured.size() && row <= Screen::rows) {
        const auto b = static_cast<unsigned char>(captured[i]);
        if (b == '\n') {
            ++row;
            col = 1;
            ++i;
            // The pen carries on: capture-pane writes only the attributes
            // that differ from the cell it wrote last, across line ends too.
            continue;
        }
        if (b == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
            std::size_t j = i + 2;
            // A sequence ends at its first byte from 0x40 to 0x7e; digits and separators lie below
            // that range. One cut off by the end of the input ends the parse, keeping the cells
            // read so far.
            while (j < captured.size() && (captured[j] < 0x40 || captured[j] > 0x7e))
                ++j;
            if (j >= captured.size()) break;
            if (captured[j] == 'm') {
                std::vector<int> p;
                // -1 means that no digit has been seen, so an empty parameter counts as 0 and a
                // bare ESC [m resets the pen. "1;33" gives 1 at the separator and 33 after the
                // loop.
                int v = -1;
                for (std::size_t k = i + 2; k < j; ++k) {
                    const char c = captured[k];
                    if (c >= '0' && c <= '9') {
                        v = (v < 0 ? 0 : v * 10) + (c - '0');
                    } else if (c == ';' || c == ':') {
                        p.push_back(v < 0 ? 0 : v);
                        v = -1;
                    }
                }
                p.push_back(v < 0 ? 0 : v);
                for (std::size_t k = 0; k < p.size(); ++k) {
                    const int n = p[k];
                    if (n == 0) {
                        reset_pen();
                    } else if (n == 1) {
                        pen.bold = true;
                    } else if (n == 22) {
                        pen.bold = false;
                    } else if (n == 7) {
                        pen.reverse = true;
                    } else if (n == 27) {
                        pen.reverse = false;
                    } else if (n >= 30 && n <= 37) {
                        pen.fg = pc_colour(n - 30);
                        pen.fg_default = false;
                    } else if (n >= 90 && n <= 97) {
                        // The added 8 selects the bright half: code 93 gives ANSI 11, which is PC
                        // colour 14.
                        pen.fg = pc_colour(n - 90 + 8);
                        pen.fg_default = false;
                    } else if (n >= 40 && n <= 47) {
                        pen.bg = pc_colour(n - 40);
                        pen.bg_default = false;
                    } else if (n >= 100 && n <= 107) {
                        pen.bg = pc_colour(n - 100 + 8);
                        pen.bg_default = false;
                    } else if (n == 39) {
                        pen.fg = 7;
                        pen.fg_default = true;
                    } else if (n == 49) {
                        pen.bg = 0;
                        pen.bg_default = true;
                    } else if ((n == 38 || n == 48) && k + 1 < p.size()) {
                        // Extended colours: 5;n names a palette entry and 2;r;g;b a direct colour.
                        // Only entries 0 to 15 have a PC colour, the rest stay -1. k must step
                        // over the arguments, or the last 1 of 38;5;1 would be taken for bold.
                        int colour = -1;
                        if (p[k + 1] == 5 && k + 2 < p.size()) {
                            colour = p[k + 2] < 16 ? pc_colour(p[k + 2]) : -1;
                            k += 2;
                        } else if (p[k + 1] == 2 && k + 4 < p.size()) {
                            k += 4;
                        }
                        if (n == 38) {
                            pen.fg = colour;
                            pen.fg_default = false;
                        } else {
                            pen.bg = colour;
                            pen.bg_default = false;
                        }
                    }
                }
            }
            i = j + 1;
            continue;
        }
        // A character (UTF-8).
        char32_t u = b;
        // The lead byte gives the length and the top bits, and each following byte adds six: E2 96
        // BA goes from 2 to 0x96 to 0x25BA. A byte below 0xC0 stands for itself.
        std::size_t len = 1;
        if (b >= 0xF0) {
            u = b & 0x07u;
            len = 4;
        } else if (b >= 0xE0) {
            u = b & 0x0Fu;
            len = 3;
        } else if (b >= 0xC0) {
            u = b & 0x1Fu;
            len = 2;
        }
        for (std::size_t k = 1; k < len && i + k < captured.size(); ++k) {
            u = (u << 6) | (static_cast<unsigned char>(captured[i + k]) & 0x3Fu);
        }
        i += len;
        // Characters beyond the last column are dropped, but col still counts them until the next
        // line end.
        if (col <= Screen::columns) {
            Cell c = pen;
            c.ch = u;
            c.cp437 = cp437_of(u);
            // Bold with colour 6 becomes 14, for terminals that show bright colours as bold. Only
            // the cell's copy changes, so the pen still holds 6 when code 22 ends the bold. The
            // default foreground is left alone.
            if (bold_is_bright && c.bold && c.fg >= 0 && c.fg < 8 && !c.fg_default) c.fg += 8;
            screen.at(col, row) = c;
        }
        ++col;
    }
    return screen;
}

// Runs a command found on the path, with all three standard streams on /dev/null, and waits for
// it. Gives its exit code, 128 plus the signal number if a signal ended it, or -1 if it could not
// be started or waited for. args must not be empty.
int run(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// must tell them apart check for the file first.
std::string read_file(const std::filesystem::path& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

std::string build_path(std::string_view relative) {
    // The environment variable, when set, wins over the build folder compiled in.
    const char* dir = std::getenv("VELKOR_BUILD_DIR");
    return (fs::path(dir != nullptr ? dir : VELKOR_BINARY_DIR) / relative).string();
}

// The server's socket lives in the terminal's own folder, so that each
// terminal has a server of its own and nothing is left behind.
TmuxTerminal::TmuxTerminal() = default;

TmuxTerminal::~TmuxTerminal() {
    // This also ends the pane's script, which otherwise sleeps on after the program is done. The
    // status is not asked for, so a terminal that was never started needs no special case.
    tmux({"kill-server"});
}

// Runs one tmux client to its end and returns what it printed. args must start with the tmux
// command, since args.front() decides where the output goes. *status becomes -1 if the spawn fails
// or a signal ends the client.
std::string TmuxTerminal::tmux(const std::vector<std::string>& args, int* status) const {
    // tmux -u: UTF-8 in and out, whatever the locale of the tests.
    std::vector<std::string> all = {
        "tmux", "-u", "-S", (dir() / "tmux.sock").string(), "-f", (dir() / "tmux.conf").string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // new-session starts the server, which keeps its standard output: that
    // must not be our pipe, or reading it would never end.
    const bool starts_server = args.front() == "new-session";
    if (starts_server) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        // The duplicate does not inherit O_CLOEXEC, so standard output stays open in tmux while
        // the original pipe ends close at the exec.
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    }
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The tests may themselves run inside tmux: TMUX must not point there.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "TMUX=", 5) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    const int err = ::posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::string out;
    if (err == 0) {
        char buf[4096];
        ssize_t n = 0;
        // The read ends only when no write end is left, which is why the parent's own was closed
        // above. Reading comes before waitpid because a client with more output than the pipe
        // holds would otherwise never finish.
        while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0)
            out.append(buf, static_cast<std::size_t>(n));
        int st = 0;
        ::waitpid(pid, &st, 0);
        if (status != nullptr) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    } else if (status != nullptr) {
        *status = -1;
    }
    ::close(pipe_fds[0]);
    return out;
}

void TmuxTerminal::pause_briefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Works in step with the pane's script: the script prints its text, records the modes and creates
// "ready"; the screen is captured; "go" lets the program run; "pid" shows that it is being
// launched. Both waits share one limit of ten seconds.
bool TmuxTerminal::start(const StartOptions& options) {
    std::string config = tmux_config;
    config.replace(config.find("@TERM@"), 6, options.term);
    std::ofstream(dir() / "tmux.conf") << config;
    std::ofstream(dir() / "pane.sh") << pane_script;

    // The pane runs sh pane.sh FOLDER env NAME=VALUE... PROGRAM ARGS. The script's inner shell
    // records its process id and then execs env, which execs the program, so the id in "pid"
    // becomes the program's own.
    std::string command = "sh " + shell_quote((dir() / "pane.sh").string()) + " " +
                          shell_quote(dir().string()) + " env";
    bool locale_given = false;
    for (const auto& [name, value] : options.env) {
        command += " " + shell_quote(name + "=" + value);
        if (name == "LC_ALL") locale_given = true;
    }
    if (!locale_given) command += " LC_ALL=C.UTF-8";
    for (const std::string& a : options.args)
        command += " " + shell_quote(a);

    int status = 0;
    tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "e2e", command}, &status);
    if (status != 0) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(dir() / "ready")) {
        if (std::chrono::steady_clock::now() > until) return false;
        pause_briefly();
    }
    stty_before_ = read_file(dir() / "stty-before");
    // This must come before "go" is written: afterwards the program may already have drawn over
    // the screen that the tests compare with at the end.
    screen_before_ = capture();
    std::ofstream(dir() / "go").flush();
    // "pid" appears before the program has drawn anything, so callers still have to wait for its
    // first text.
    while (!fs::exists(dir() / "pid")) {
        if (std::chrono::steady_clock::now() > until) return false;
        pause_briefly();
    }
    started_ = true;
    return true;
}

// tmux looks the strings up as key names, such as "C-c" or "Enter"; literal text belongs in
// send_text.
void TmuxTerminal::send_keys(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e"};
    for (std::string_view k : keys)
        args.emplace_back(k);
    tmux(args);
}

void TmuxTerminal::send_text(std::string_view text) {
    // -l turns off the lookup of key names, so "Enter" arrives as five letters.
    tmux({"send-keys", "-t", "e2e", "-l", std::string(text)});
}

void TmuxTerminal::paste(std::string_view text) {
    tmux({"set-buffer", "-b", "e2e-paste", "--", std::string(text)});
    // -p adds the bracketed-paste marks if the program has asked for them, and -d deletes the
    // buffer afterwards. tmux sends line feeds as carriage returns here.
    tmux({"paste-buffer", "-b", "e2e-paste", "-d", "-p", "-t", "e2e"});
}

void TmuxTerminal::send_bytes(std::string_view bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
    // Each byte becomes an argument of its own: ESC [< is passed as 1b 5b 3c.
    hex_bytes(bytes, args);
    tmux(args);
}

void TmuxTerminal::mouse_move(int col, int row) {
    // 35 is 32 for movement plus 3 for no button held.
    send_bytes(sgr_mouse(35, col, row, 'M'));
}

void TmuxTerminal::click(int col, int row) {
    // The pointer moves first, so the program knows its place before the button goes down.
    mouse_move(col, row);
    send_bytes(sgr_mouse(0, col, row, 'M') + sgr_mouse(0, col, row, 'm'));
}

void TmuxTerminal::double_click(int col, int row) {
    mouse_move(col, row);
    const std::string one = sgr_mouse(0, col, row, 'M') + sgr_mouse(0, col, row, 'm');
    // All four reports go in one call, so that starting another tmux client does not add time
    // between the two clicks.
    send_bytes(one + one);
}

void TmuxTerminal::right_click(int col, int row) {
    mouse_move(col, row);
    send_bytes(sgr_mouse(2, col, row, 'M') + sgr_mouse(2, col, row, 'm'));
}

void TmuxTerminal::wheel(int col, int row, bool down) {
    // The wheel has no release report; 64 is one step up and 65 one step down.
    send_bytes(sgr_mouse(down ? 65 : 64, col, row, 'M'));
}

void TmuxTerminal::resize(int columns, int rows) {
    // A captured Screen keeps its fixed size: in a smaller window the cells outside it stay at
    // their defaults, and in a larger one the excess is dropped.
    tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxTerminal::set_clipboard_on() {
    // Lets a program in the pane fill a tmux buffer through the terminal's clipboard sequence,
    // which show_buffer can then read. The server must already be running.
    tmux({"set-option", "-s", "set-clipboard", "on"});
}

std::string TmuxTerminal::show_buffer() {
    int status = 0;
    std::string out = tmux({"show-buffer"}, &status);
    return status == 0 ? out : std::string();
}

std::vector<std::string> TmuxTerminal::lines() {
    // Without -e the rows carry no colour codes, and -N keeps trailing blanks. The number of rows
    // follows the window's real size, unlike a Screen.
    const std::string text = tmux({"capture-pane", "-t", "e2e", "-p", "-N"});
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        rows.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // The newline after the last row adds no empty row: "a\nb\n" gives two rows, while an
        // empty line in between is kept.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return rows;
}

Screen TmuxTerminal::capture() {
    Screen s = parse_capture(tmux({"capture-pane", "-t", "e2e", "-p", "-e", "-N"}));
    const std::string cursor =
        tmux({"display-message", "-t", "e2e", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}"});
    int x = 0;
    int y = 0;
    int shown = 1;
    if (std::sscanf(cursor.c_str(), "%d %d %d", &x, &y, &shown) == 3) {
        // tmux counts from 0 and Screen from 1: "9 9 1" is a visible cursor at column 10, row 10.
        s.cursor_col = x + 1;
        s.cursor_row = y + 1;
        s.cursor_visible = shown != 0;
    }
    return s;
}

// With col 0 or less the text may stand anywhere in the row; otherwise it must begin exactly at
// that column. Text after it is ignored, so a caller waiting for "events: 1" adds a blank to keep
// "events: 12" from matching.
bool TmuxTerminal::wait_for_text(int row, std::string_view text, int timeout_ms, int col) {
    return wait_for(
        [&](const Screen& s) {
            const std::string line = s.row_text(row);
            if (col <= 0) return line.find(text) != std::string::npos;
            // Column col counts characters, not bytes.
            std::string from;
            for (int c = col; c <= Screen::columns; ++c)
                append_utf8(from, s.at(c, row).ch);
            return from.compare(0, text.size(), text) == 0;
        },
        timeout_ms);
}

std::optional<int> TmuxTerminal::exit_code(int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The script renames "status" into place after writing the modes to "stty-after", so once it
    // exists both files are complete. A program ended by a signal shows as the shell's 128 plus
    // the signal number. On timeout there is no value.
    while (!fs::exists(dir() / "status")) {
        if (std::chrono::steady_clock::now() > until) return std::nullopt;
        pause_briefly();
    }
    return std::atoi(read_file(dir() / "status").c_str());
}

bool TmuxTerminal::kill(int signal) {
    const int pid = std::atoi(read_file(dir() / "pid").c_str());
    // A missing or empty file reads as 0, and kill with 0 would signal the tests' own process
    // group.
    return pid > 0 && ::kill(pid, signal) == 0;
}

std::string TmuxTerminal::pane_format(const std::string& format) {
    std::string out = tmux({"display-message", "-t", "e2e", "-p", format});
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string TmuxTerminal::stty_after() {
    // Called only for its wait, as the modes are recorded after the program ends.
    exit_code();
    return read_file(dir() / "stty-after");
}

}  // namespace e2e
