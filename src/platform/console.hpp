#pragma once
// The one console of the program: the cell screen, the cursor, the input
// queue and the clock, over whichever backend was chosen at start-up.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "codec/input_event.hpp"
#include "platform/backend.hpp"
#include "platform/cells.hpp"

namespace platform {

// Installs the backend; the previous one (if any) is shut down first.
void use_backend(std::unique_ptr<Backend> backend);
Backend& backend();
bool has_backend();

// The screen's cells, for writing. Every write counts as a draw, which ends
// the console text that a child program left on the terminal.
CellGrid& cells();
// The screen's cells, for reading only.
const CellGrid& cells_view();
CursorState& cursor();

// The screen's rows: the terminal's, from 25 up to max_screen_rows. They
// change when the terminal is resized (the cells keep the rows that fit).
int screen_height();
// Counts the terminal's resizes: a screen that lays itself out by the
// height compares it with the count it laid out at.
int resize_count();

// Hands the cells to the terminal (done before every wait as well).
void present();

// The next input event, waiting at most timeout_ms (negative: forever);
// nullopt also when the wait ended by a resize of the terminal.
// A left press on the cell of the previous left press, within
// codec::double_click_ms of it, comes as codec::MouseAction::double_click.
std::optional<codec::InputEvent> next_event(int timeout_ms = -1);
// The first waiting input event, without waiting and without taking it.
const codec::InputEvent* peek_event();
// Takes the first waiting event (after peek_event returned it).
void drop_event();
// Hands text to the terminal's clipboard (the cells are shown first); false
// when the terminal is known to have none that a program can reach.
bool copy_to_clipboard(std::string_view text);
// Discards all waiting input, the terminal's included.
void flush_input();

std::int64_t now_ms();
// Presents, then pauses.
void sleep_ms(int ms);
void beep(int hz, int ms);
bool mouse_present();
bool colour_terminal();

// A child program is about to take the console / has ended.
void begin_child(int text_colour);
void end_child();
// Teletype text after a child program, shown until the next draw.
void console_write(std::string_view text, int fg);

// Ends the program with "Runtime error N" and exit code N.
[[noreturn]] void runtime_error(int code);

// Run-time error numbers.
namespace error {
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int too_many_files = 4;
constexpr int access_denied = 5;
constexpr int read_error = 100;
constexpr int write_error = 101;
constexpr int file_not_open = 103;
constexpr int heap_overflow = 203;
}  // namespace error

}  // namespace platform
