#pragma once
// The real-terminal face of the console: ncursesw for the screen (see
// curses_screen.hpp), our own decoder for keys and mouse, raw mode, the
// alternate screen and mouse reporting while the program runs, and the
// terminal given back exactly as found on every way out.

#include <termios.h>

#include <memory>
#include <string>

#include "codec/key_decoder.hpp"
#include "platform/backend.hpp"
#include "platform/curses_screen.hpp"

namespace platform {

class TerminalBackend final : public Backend {
  public:
    // Takes over the terminal on standard input and output (or /dev/tty
    // when they are not a terminal). nullptr and a reason in `error` when
    // there is no usable terminal; the terminal is then left untouched.
    static std::unique_ptr<TerminalBackend> open(std::string& error);
    // The same on a given terminal descriptor (for input and output).
    static std::unique_ptr<TerminalBackend> open_on(int tty_fd, std::string& error);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const CellGrid& cells, const CursorState& cursor) override;
    [[nodiscard]] int terminal_columns() const override;
    [[nodiscard]] int terminal_rows() const override;
    void wait_input(int timeout_ms, std::deque<codec::InputEvent>& out) override;
    std::int64_t now_ms() override;
    void sleep_ms(int ms) override;
    void beep(int hz, int ms) override;
    bool copy_to_clipboard(std::string_view text) override;
    void flush_input() override;
    void suspend() override;
    [[nodiscard]] bool has_mouse() const override { return mouse_; }
    [[nodiscard]] bool has_colour() const override { return colour_; }
    void begin_child(int text_colour) override;
    void end_child() override;
    void console_write(std::string_view text, int fg) override;
    [[noreturn]] void fatal(int code) override;
    void shutdown() override;

  private:
    TerminalBackend() = default;
    bool set_up(int tty_fd, std::string& error);
    void write_out(std::string_view bytes) const;
    void apply_cursor_shape(CursorShape shape);
    void check_size();
    void show_size_notice();
    void read_terminal(std::deque<codec::InputEvent>& out);
    // Mouse reports from `first` on in the cells of the centred screen; a
    // press or move beside it is dropped.
    void to_screen_cells(std::deque<codec::InputEvent>& out, std::size_t first) const;
    // SIGTSTP or Ctrl-Z: the terminal given back, the program stopped
    // (with `whole_job` its whole process group, as the terminal's Ctrl-Z
    // stops the foreground job), the terminal taken again and repainted
    // when it goes on.
    void stop(bool whole_job);
    void after_stop();
    [[noreturn]] void hang_up();

    int in_fd_ = -1;
    int out_fd_ = -1;
    int own_fd_ = -1;  // /dev/tty, when it was opened
    struct termios found_ {};
    struct termios raw_ {};
    std::unique_ptr<CursesScreen> screen_;
    codec::KeyDecoder decoder_;

    std::string mouse_on_;
    std::string mouse_off_;
    bool has_shape_ = false;  // DECSCUSR (the Ss capability)
    bool mouse_ = false;
    bool colour_ = false;

    CellGrid shown_{};
    CursorState shown_cursor_{};
    bool shown_valid_ = false;
    bool repaint_ = true;        // the next present repaints everything
    bool too_small_ = false;     // the terminal is below 80x25
    bool resized_ = false;       // the size changed: a resize event is due
    bool notice_shown_ = false;  // the request to enlarge it is showing
    bool console_text_ = false;  // teletype text is showing, not the cells
    bool in_child_ = false;
    bool after_child_ = false;  // the next repaint first makes sure of the alternate screen
    bool closed_ = false;
    int shape_sent_ = -1;  // the CursorShape last sent
    // The text written after a child program since it ended, so that it
    // stands again after a stop.
    std::string console_replay_;
    static constexpr std::size_t max_console_replay = 65536;
};

}  // namespace platform
