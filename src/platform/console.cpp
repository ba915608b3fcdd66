#include "platform/console.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

struct Console {
    std::unique_ptr<Backend> backend;
    CellGrid cells{};
    CursorState cursor{};
    std::deque<codec::InputEvent> queue;
    // True while the terminal shows a child program's text instead of the
    // cells; the first draw afterwards repaints the cells.
    bool showing_console_text = false;
    // The last left press, for telling a double click.
    bool press_known = false;
    int press_col = 0;
    int press_row = 0;
    std::int64_t press_at = 0;
    int resizes = 0;
};

Console& console() {
    static Console instance;
    return instance;
}

// As the new-handler this must not return: operator new would then try the same allocation again,
// without end.
[[noreturn]] void out_of_memory() {
    runtime_error(error::heap_overflow);
}

// A left press on the cell of the previous one, soon enough, is the second
// press of a double click; a third press starts a new pair.
void tell_double_click(Console& c, codec::InputEvent& e) {
    if (e.kind != codec::InputEvent::Kind::mouse) return;
    if (e.action == codec::MouseAction::right_press) c.press_known = false;
    if (e.action != codec::MouseAction::left_press) return;
    if (c.press_known && e.col == c.press_col && e.row == c.press_row &&
        e.at_ms - c.press_at <= codec::double_click_ms) {
        e.action = codec::MouseAction::double_click;
        c.press_known = false;
        return;
    }
    c.press_known = true;
    c.press_col = e.col;
    c.press_row = e.row;
    c.press_at = e.at_ms;
}

// The rows the screen has on a terminal of that many rows.
int rows_for(int terminal_rows) {
    return std::clamp(terminal_rows, screen_rows, max_screen_rows);
}

// The cells as tall as the terminal has room for.
void fit_cells(Console& c) {
    const int rows = rows_for(c.backend->terminal_rows());
    if (c.cells.rows() != rows) c.cells.set_rows(rows);
}

// Takes what the backend has for the queue (waiting at most timeout_ms).
// A Ctrl-Z among it stops the program there and then, whatever screen
// waits, and is no key of that screen; a wait without a time-out goes on
// waiting after it. A resize is the console's own too: the cells take the
// new height, and the wait ends without an event.
void take_input(Console& c, int timeout_ms) {
    const std::size_t first = c.queue.size();
    for (;;) {
        backend().wait_input(timeout_ms, c.queue);
        bool suspended = false;
        for (std::size_t i = first; i < c.queue.size();) {
            if (c.queue[i].kind == codec::InputEvent::Kind::resize) {
                c.queue.erase(c.queue.begin() + static_cast<std::ptrdiff_t>(i));
                ++c.resizes;
                fit_cells(c);
                continue;
            }
            if (codec::is_suspend_key(c.queue[i])) {
                c.queue.erase(c.queue.begin() + static_cast<std::ptrdiff_t>(i));
                backend().suspend();
                suspended = true;
                continue;
            }
            tell_double_click(c, c.queue[i]);
            ++i;
        }
        if (!suspended || timeout_ms >= 0 || c.queue.size() > first) return;
    }
}

}  // namespace

void use_backend(std::unique_ptr<Backend> next) {
    Console& c = console();
    if (c.backend) c.backend->shutdown();
    c.backend = std::move(next);
    c.queue.clear();
    fit_cells(c);
    c.showing_console_text = false;
    c.press_known = false;
    std::set_new_handler(out_of_memory);
}

Backend& backend() {
    Console& c = console();
    if (!c.backend) throw std::logic_error("no console backend installed");
    return *c.backend;
}

bool has_backend() {
    return console().backend != nullptr;
}

CellGrid& cells() {
    Console& c = console();
    c.showing_console_text = false;
    if (c.backend) fit_cells(c);
    return c.cells;
}

const CellGrid& cells_view() {
    Console& c = console();
    if (c.backend) fit_cells(c);
    return c.cells;
}

// Moving the cursor alone does not end a child program's text.
CursorState& cursor() {
    return console().cursor;
}

int screen_height() {
    return cells_view().rows();
}

int resize_count() {
    return console().resizes;
}

void present() {
    Console& c = console();
    if (c.showing_console_text) return;
    // Cells put back from a copy made at another height.
    fit_cells(c);
    backend().present(c.cells, c.cursor);
}

std::optional<codec::InputEvent> next_event(int timeout_ms) {
    Console& c = console();
    present();
    if (c.queue.empty()) take_input(c, timeout_ms);
    if (c.queue.empty()) return std::nullopt;
    codec::InputEvent event = c.queue.front();
    c.queue.pop_front();
    return event;
}

const codec::InputEvent* peek_event() {
    Console& c = console();
    if (c.queue.empty()) {
        present();
        take_input(c, 0);
    }
    return c.queue.empty() ? nullptr : &c.queue.front();
}

void drop_event() {
    Console& c = console();
    if (!c.queue.empty()) c.queue.pop_front();
}

bool copy_to_clipboard(std::string_view text) {
    present();
    return backend().copy_to_clipboard(text);
}

void flush_input() {
    Console& c = console();
    c.queue.clear();
    backend().flush_input();
}

std::int64_t now_ms() {
    return backend().now_ms();
}

void sleep_ms(int ms) {
    present();
    backend().sleep_ms(ms);
}

void beep(int hz, int ms) {
    backend().beep(hz, ms);
}
bool mouse_present() {
    return backend().has_mouse();
}
bool colour_terminal() {
    return backend().has_colour();
}

void begin_child(int text_colour) {
    present();
    backend().begin_child(text_colour);
}

// Until cells() is called again, present() does nothing, so waiting for a key leaves the child's
// output readable.
void end_child() {
    backend().end_child();
    console().showing_console_text = true;
}

void console_write(std::string_view text, int fg) {
    console().showing_console_text = true;
    backend().console_write(text, fg);
}

// Asks has_backend() first because backend() would throw. fatal() does not return, so the lines
// after it serve only a program with no backend yet.
void runtime_error(int code) {
    if (has_backend()) backend().fatal(code);
    std::fprintf(stderr, "Runtime error %d\n", code);
    std::exit(code);
}

}  // namespace platform
