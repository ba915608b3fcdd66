#pragma once
// The two faces of the platform: a real terminal and a headless cell buffer
// for tests. The console (console.hpp) owns one backend at a time.

#include <cstdint>
#include <deque>
#include <string_view>

#include "codec/input_event.hpp"
#include "platform/cells.hpp"

namespace platform {

class Backend {
  public:
    virtual ~Backend() = default;

    // Shows the cells and the cursor; only what differs from what is shown
    // is sent, unless a full repaint is due. On a terminal wider than 80
    // columns the cells stand in the middle.
    virtual void present(const CellGrid& cells, const CursorState& cursor) = 0;
    // The terminal's size now: columns and rows.
    [[nodiscard]] virtual int terminal_columns() const = 0;
    [[nodiscard]] virtual int terminal_rows() const = 0;
    // Waits at most timeout_ms (negative: as long as it takes) until input
    // has arrived, and appends the decoded events to `out`; a change of the
    // terminal's size comes as a resize event. Mouse reports name the cell
    // of the screen (the terminal's cell less the margin of a centred
    // screen).
    virtual void wait_input(int timeout_ms, std::deque<codec::InputEvent>& out) = 0;
    // Milliseconds on a monotonic clock.
    virtual std::int64_t now_ms() = 0;
    virtual void sleep_ms(int ms) = 0;
    virtual void beep(int hz, int ms) = 0;
    // Hands text to the terminal's clipboard (the OSC 52 sequence, which
    // xterm, tmux with set-clipboard, kitty, foot, iTerm2 and Windows
    // Terminal take and others pass over). False when this terminal is
    // known to show the sequence instead (the Linux console): nothing is
    // sent then.
    virtual bool copy_to_clipboard(std::string_view text) = 0;
    // Drops keystrokes waiting in the terminal's input.
    virtual void flush_input() = 0;
    // Ctrl-Z, typed while the program waits for a key (raw mode delivers it
    // as a key): stops the program as the terminal's Ctrl-Z would, and
    // returns when it goes on, with the screen repainted.
    virtual void suspend() = 0;
    [[nodiscard]] virtual bool has_mouse() const = 0;
    [[nodiscard]] virtual bool has_colour() const = 0;

    // Around a child program: the terminal leaves raw mode (alternate screen
    // kept, cursor shown, text colour set) and comes back after it; the next
    // present after end_child repaints everything.
    virtual void begin_child(int text_colour) = 0;
    virtual void end_child() = 0;
    // Teletype text on the console after a child program (code page 437,
    // "\n" is a line break), in the given foreground colour.
    virtual void console_write(std::string_view text, int fg) = 0;

    // Ends the program after a run-time error: the terminal is given back,
    // "Runtime error N" is reported and the exit code is N.
    [[noreturn]] virtual void fatal(int code) = 0;
    // Gives the terminal back as it was found. Safe to call more than once.
    virtual void shutdown() = 0;
};

}  // namespace platform
