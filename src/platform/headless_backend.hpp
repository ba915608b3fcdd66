#pragma once
// The headless face of the console, for tests: the same cell screen, a
// scripted input queue and a virtual clock, so that time-outs run at once.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.hpp"

namespace platform {

// Thrown when a screen waits for input that the script does not hold, so
// that a test ends instead of hanging.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the scripted input ran out") {}
};

// Thrown by a run-time error under the headless backend.
struct RuntimeErrorExit : std::runtime_error {
    explicit RuntimeErrorExit(int c)
        : std::runtime_error("Runtime error " + std::to_string(c)), code(c) {}
    int code;
};

class HeadlessBackend final : public Backend {
  public:
    struct Scripted {
        std::int64_t at_ms;  // virtual time from which the event is waiting
        codec::InputEvent event;
    };

    // Script input. `delay_ms` counts from the time of the previous scripted
    // event (or from now, for the first one still waiting).
    void push(const codec::InputEvent& event, std::int64_t delay_ms = 0);
    void push_char(std::uint8_t ch, std::int64_t delay_ms = 0);
    void push_scan(std::uint8_t scan, std::int64_t delay_ms = 0);
    void push_text(std::string_view text);
    // A mouse report: the pointer's cell and the buttons held after it; a
    // button held now and not before is its press, one let go its release.
    void push_mouse(int col, int row, bool left = false, bool right = false, int wheel = 0,
                    std::int64_t delay_ms = 0);
    // The terminal's size gets these columns and rows as this scripted
    // event is taken (a resize, as the terminal reports it).
    void push_resize(int columns, int rows, std::int64_t delay_ms = 0);
    [[nodiscard]] std::size_t scripted_left() const { return script_.size(); }
    // The terminal's size from now on (80x25 at first), without an event.
    void set_size(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
    }

    void set_mouse(bool present) { mouse_ = present; }
    void set_colour(bool present) { colour_ = present; }
    // Whether the terminal takes text for its clipboard (true at first).
    void set_clipboard(bool works) { clipboard_works_ = works; }

    // What the test can look at.
    CellGrid presented{};  // the cells of the last present
    CursorState presented_cursor{};
    int presents = 0;
    int beeps = 0;
    std::string clipboard;  // the text last handed to the clipboard
    int clipboard_copies = 0;
    std::string console_text;          // everything console_write wrote
    std::vector<int> console_colours;  // the colour of each console_write
    int children_started = 0;
    bool in_child = false;
    int child_text_colour = -1;
    bool shut_down = false;
    int suspends = 0;  // the Ctrl-Z stops, which the headless console only counts
    // Called with the cells of every present, for a test that looks at a
    // screen that a later one replaces (a box before the next screen).
    std::function<void(const CellGrid&)> on_present;

    // Backend
    void present(const CellGrid& cells, const CursorState& cursor) override;
    [[nodiscard]] int terminal_columns() const override { return columns_; }
    [[nodiscard]] int terminal_rows() const override { return rows_; }
    void wait_input(int timeout_ms, std::deque<codec::InputEvent>& out) override;
    std::int64_t now_ms() override { return clock_; }
    void sleep_ms(int ms) override;
    void beep(int hz, int ms) override;
    bool copy_to_clipboard(std::string_view text) override;
    void flush_input() override;
    void suspend() override { ++suspends; }
    [[nodiscard]] bool has_mouse() const override { return mouse_; }
    [[nodiscard]] bool has_colour() const override { return colour_; }
    void begin_child(int text_colour) override;
    void end_child() override;
    void console_write(std::string_view text, int fg) override;
    [[noreturn]] void fatal(int code) override;
    void shutdown() override { shut_down = true; }

  private:
    std::int64_t last_script_time() const;

    std::deque<Scripted> script_;
    std::int64_t clock_ = 0;
    bool mouse_ = false;
    bool colour_ = true;
    bool clipboard_works_ = true;
    int columns_ = screen_columns;
    int rows_ = screen_rows;
    bool left_held_ = false;  // the buttons of the last scripted mouse report
    bool right_held_ = false;
};

}  // namespace platform
