#pragma once
// End-to-end harness: runs a program in a real terminal (a tmux pane of
// exactly 80x25 on a tmux server of its own, tmux -S with its socket in a
// fresh folder), types keys into it and reads
// the screen back as cells of character and PC colours.
//
//   e2e::TmuxTerminal t;
//   t.start({.args = {velkor_path()}});
//   ASSERT_TRUE(t.wait_for_text(6, "V E L K O R"));
//   EXPECT_EQ(t.cell(31, 6).fg, 14);
//   t.send_keys({"Enter"});
//   EXPECT_EQ(t.exit_code(), 0);
//   EXPECT_EQ(t.stty_after(), t.stty_before());
//   EXPECT_EQ(t.capture().text(), t.screen_before().text());
//
// The pane runs a small shell script that prints two lines, records
// `stty -a`, starts the program, records its exit status ($?: 128 + N
// when signal N ended it) and `stty -a` again, and then waits without
// writing anything, so that the screen after the program can be compared
// with the screen before it.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace e2e {

// One cell as the terminal shows it.
struct Cell {
    char32_t ch = U' ';  // the character shown
    int cp437 = ' ';     // its code page 437 code (-1: none)
    int fg = 7;          // PC colour 0..15; the terminal's default is 7
    int bg = 0;          // PC colour 0..15; the terminal's default is 0
    bool bold = false;
    bool reverse = false;
    bool fg_default = true;  // no colour was set
    bool bg_default = true;
};

struct Screen {
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    std::array<Cell, columns * rows> cells{};
    int cursor_col = 1;  // 1-based
    int cursor_row = 1;
    bool cursor_visible = true;

    [[nodiscard]] const Cell& at(int col, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + (col - 1))];
    }
    Cell& at(int col, int row) {
        return cells[static_cast<std::size_t>((row - 1) * columns + (col - 1))];
    }
    // A row's characters as UTF-8 (80 of them, trailing blanks kept).
    [[nodiscard]] std::string row_text(int row) const;
    // All rows, each followed by "\n", and the cursor: for comparisons and
    // readable failure messages.
    [[nodiscard]] std::string text() const;
    // All rows one after the other, with no line ends: a line that the
    // terminal wrapped at column 80 (a long path in PGP's own output) reads
    // whole.
    [[nodiscard]] std::string flowing_text() const;
    // Characters, colours and the cursor all equal.
    friend bool operator==(const Screen& a, const Screen& b);
};

// Parses capture-pane -e -p output (SGR escapes) into cells. A bold
// foreground of 0..7 counts as its bright colour when bold_is_bright.
Screen parse_capture(std::string_view captured, bool bold_is_bright = true);

struct StartOptions {
    // The program and its arguments.
    std::vector<std::string> args;
    // Extra environment for the program (NAME, value).
    std::vector<std::pair<std::string, std::string>> env;
    // TERM inside tmux.
    std::string term = "tmux-256color";
};

class TmuxTerminal {
  public:
    TmuxTerminal();
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // Starts the program; returns once it runs (the screen before it and
    // `stty -a` are recorded first). False when the pane never got ready.
    bool start(const StartOptions& options);

    // Keys by tmux's names: "F1", "C-Up", "M-x", "Escape", "BSpace",
    // "C-BSpace" (sent as 0x08), "Enter", "a", ...
    void send_keys(std::initializer_list<std::string_view> keys);
    // Text typed literally (UTF-8).
    void send_text(std::string_view text);
    // Text pasted as a terminal pastes it: between the bracketed-paste
    // marks when the program asked for them (tmux paste-buffer -p), each
    // line end as CR.
    void paste(std::string_view text);
    // Raw bytes, e.g. a mouse report "\x1b[<0;10;5M".
    void send_bytes(std::string_view bytes);
    // The mouse, as SGR reports (1-based cells): the pointer moved there,
    // a left click (press and release), two clicks at once (a double
    // click), the right button, a turn of the wheel.
    void mouse_move(int col, int row);
    void click(int col, int row);
    void double_click(int col, int row);
    void right_click(int col, int row);
    void wheel(int col, int row, bool down);
    // Resizes the pane (the terminal gets SIGWINCH).
    void resize(int columns, int rows);
    // tmux's set-clipboard on: a program's OSC 52 sequence makes a tmux
    // buffer, which show_buffer then reads (empty when there is none).
    void set_clipboard_on();
    std::string show_buffer();
    // The pane's rows as plain text (UTF-8), whatever its size: for panes
    // larger than 80x25, which `capture` does not hold.
    std::vector<std::string> lines();

    // Waits until the row (1-based) contains the text (UTF-8); with col > 0,
    // until the text stands at that column.
    bool wait_for_text(int row, std::string_view text, int timeout_ms = 5000, int col = 0);
    // Waits until fn(screen) is true.
    template <typename F>
    bool wait_for(F fn, int timeout_ms = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (fn(capture())) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            pause_briefly();
        }
    }

    // The screen now.
    Screen capture();
    Cell cell(int col, int row) { return capture().at(col, row); }

    // The program's exit status, once it has ended (nullopt when it has not
    // within the time): its exit code, or 128 + N when signal N ended it.
    std::optional<int> exit_code(int timeout_ms = 5000);
    // Sends a signal to the program.
    bool kill(int signal);
    // A tmux format expanded for the pane, e.g. "#{alternate_on}" (1 while
    // the alternate screen shows) or "#{mouse_any_flag}" (1 while mouse
    // motion is reported); without the line end.
    std::string pane_format(const std::string& format);

    [[nodiscard]] const std::string& stty_before() const { return stty_before_; }
    // `stty -a` in the pane after the program ended (empty before that).
    std::string stty_after();
    [[nodiscard]] const Screen& screen_before() const { return screen_before_; }
    // The file the pane's script writes its records into.
    [[nodiscard]] std::filesystem::path dir() const { return dir_.path(); }

  private:
    std::string tmux(const std::vector<std::string>& args, int* status = nullptr) const;
    static void pause_briefly();

    // In /tmp, so that the socket's path stays short.
    velkor_test::TempDir dir_{std::filesystem::path("/tmp")};
    std::string stty_before_;
    Screen screen_before_{};
    bool started_ = false;
};

// Where the build put a program (set by CMake for the e2e tests).
std::string build_path(std::string_view relative);
// Runs a program directly (no shell) with its output discarded and waits
// for it; returns its exit status, or -1 when it could not be started.
int run(const std::vector<std::string>& argv);
// A whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace e2e
