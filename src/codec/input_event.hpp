#pragma once
// What the keyboard and mouse deliver, before the screen layer turns it into
// the program's 8-bit key codes.

#include <cstdint>
#include <string>
#include <utility>

namespace codec {

// A keystroke in its raw PC form: a character, or 0 followed by a scan code.
struct PcKey {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    [[nodiscard]] bool extended() const { return ch == 0; }
    friend bool operator==(const PcKey&, const PcKey&) = default;
};

// What one mouse report was. A double click is a left press on the cell of
// the previous left press, within double_click_ms of it (the console decides
// that, for every backend alike).
enum class MouseAction : std::uint8_t {
    move,          // the pointer moved (with or without a button held)
    left_press,
    right_press,
    release,       // a button went up
    wheel_up,
    wheel_down,
    other,         // a button the program does not use (the middle one, the wheel sideways)
    double_click,  // a left press that is the second of a double click
};

constexpr std::int64_t double_click_ms = 400;

struct InputEvent {
    // key: a keystroke. mouse: a mouse report. unshowable: a typed
    // character that code page 437 lacks, so that it has no key code.
    // paste: text the terminal pasted (bracketed paste), whole. resize:
    // the terminal now has `col` columns and `row` rows.
    enum class Kind : std::uint8_t { key, mouse, unshowable, paste, resize };
    Kind kind = Kind::key;
    PcKey key;  // kind key
    // kind paste: the text as CP437 cells, each line end (CR, LF or CR LF)
    // as one CR (13), tabs and other characters as they came. Kind
    // unshowable: the character typed; kind paste: the first character of
    // the text that CP437 lacks (shown as the missing mark in `text`), or 0
    // when every one has its cell.
    std::string text;
    char32_t character = 0;
    // kind mouse: the pointer's terminal cell (1-based), the buttons held
    // after the event, wheel -1 for a turn up and +1 for a turn down, and
    // what the report was.
    int col = 0;
    int row = 0;
    bool left = false;
    bool right = false;
    int wheel = 0;
    MouseAction action = MouseAction::move;
    // When the event arrived, on the backend's monotonic clock.
    std::int64_t at_ms = 0;

    static InputEvent from_key(PcKey k) {
        InputEvent e;
        e.key = k;
        return e;
    }
    static InputEvent unshowable_character(char32_t ch) {
        InputEvent e;
        e.kind = Kind::unshowable;
        e.character = ch;
        return e;
    }
    static InputEvent pasted(std::string cells, char32_t first_lacking) {
        InputEvent e;
        e.kind = Kind::paste;
        e.text = std::move(cells);
        e.character = first_lacking;
        return e;
    }
    static InputEvent resized(int columns, int rows) {
        InputEvent e;
        e.kind = Kind::resize;
        e.col = columns;
        e.row = rows;
        return e;
    }
    static InputEvent mouse(int col, int row, bool left, bool right, int wheel,
                            MouseAction action) {
        InputEvent e;
        e.kind = Kind::mouse;
        e.col = col;
        e.row = row;
        e.left = left;
        e.right = right;
        e.wheel = wheel;
        e.action = action;
        return e;
    }
};

// Ctrl-Z, the terminal's suspend key, as raw mode delivers it: a key like
// any other, which the console turns into a stop of the program.
inline bool is_suspend_key(const InputEvent& e) {
    return e.kind == InputEvent::Kind::key && e.key.ch == 26;
}

}  // namespace codec
