#include "screen/keys.hpp"

#include <cstdio>
#include <deque>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/primitives.hpp"

namespace screen {
namespace {

// The key reading's own state: the flag of the last code, the real mouse
// pointer's last known cell (from which the virtual pointer moves, and
// against which a pointing move is told), and the last mouse report.
struct KeyState {
    bool mouse = false;
    bool extended = false;
    bool pointer_known = false;
    int pointer_col = 0;
    int pointer_row = 0;
    bool from_mouse = false;  // the last code of read_pointer_key came from the mouse
    MouseReport last_mouse;
    bool click_seen = false;  // a left press was delivered since forget_last_click
    // The characters of a paste still to be delivered, one code each.
    std::deque<std::uint8_t> pasted;
};

KeyState& state() {
    static KeyState instance;
    return instance;
}

bool mapped_scan(int s) {
    return (s >= 15 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) ||
           (s >= 59 && s <= 68) || (s >= 71 && s <= 73) || s == 75 || s == 77 ||
           (s >= 79 && s <= 140);
}

// The virtual pointer starts on the centre cell at each read_key call and
// moves as far as the real pointer moves.
struct VirtualPointer {
    int col = 40;
    int row = 13;
};

void note_pointer(const codec::InputEvent& e) {
    KeyState& s = state();
    s.pointer_known = true;
    s.pointer_col = e.col;
    s.pointer_row = e.row;
}

void follow(VirtualPointer& p, const codec::InputEvent& e) {
    KeyState& s = state();
    if (s.pointer_known) {
        p.col += e.col - s.pointer_col;
        p.row += e.row - s.pointer_row;
    }
    note_pointer(e);
}

// Waits until the button that was pressed is up again.
void wait_release(bool left_button, VirtualPointer& p) {
    platform::sleep_ms(200);
    for (;;) {
        const auto e = platform::next_event();
        if (!e || e->kind != codec::InputEvent::Kind::mouse) continue;
        follow(p, *e);
        if (left_button ? !e->left : !e->right) return;
    }
}

// The direction of the virtual pointer outside the dead zone (rows 12..15,
// columns 39..42), or 0.
std::uint8_t direction(const VirtualPointer& p) {
    if (p.row > 15) return key::mouse_down;
    if (p.row < 12) return key::mouse_up;
    if (p.col > 42) return key::mouse_right;
    if (p.col < 39) return key::mouse_left;
    return 0;
}

// The code of a move onto (col, row), by its direction from where the
// pointer was (from the centre cell when that is not known); rows first.
std::uint8_t move_code(int col, int row) {
    const KeyState& s = state();
    const int from_col = s.pointer_known ? s.pointer_col : 40;
    const int from_row = s.pointer_known ? s.pointer_row : 13;
    if (row < from_row) return key::mouse_up;
    if (row > from_row) return key::mouse_down;
    if (col < from_col) return key::mouse_left;
    if (col > from_col) return key::mouse_right;
    return key::mouse_down;
}

// What a mouse event means to a pointing screen: its code and kind, or 0
// when it means nothing (a button let go, a move within the cell, a button
// the program does not use, the second press of a double click whose first
// the screen did not see).
std::uint8_t pointing_code(const codec::InputEvent& e, MouseKind& kind) {
    using codec::MouseAction;
    KeyState& s = state();
    switch (e.action) {
        case MouseAction::move:
            if (s.pointer_known && e.col == s.pointer_col && e.row == s.pointer_row) return 0;
            kind = MouseKind::move;
            return move_code(e.col, e.row);
        case MouseAction::left_press:
            kind = MouseKind::left_press;
            s.click_seen = true;
            return key::mouse_left_button;
        case MouseAction::double_click:
            if (!s.click_seen) return 0;
            kind = MouseKind::double_click;
            return key::mouse_left_button;
        case MouseAction::right_press:
            kind = MouseKind::right_press;
            return key::mouse_right_button;
        case MouseAction::wheel_up:
            kind = MouseKind::wheel_up;
            return key::mouse_up;
        case MouseAction::wheel_down:
            kind = MouseKind::wheel_down;
            return key::mouse_down;
        default:
            return 0;
    }
}

bool is_text_event(const codec::InputEvent& e) {
    using Kind = codec::InputEvent::Kind;
    return e.kind == Kind::unshowable || e.kind == Kind::paste;
}

// A typed character that CP437 lacks, or a paste: the character is refused
// with the notice that names it; a paste that holds one is refused whole,
// any other is delivered as typed characters. Outside the editor, text is
// typed into one-line fields, so a paste's line ends, tabs and other
// control characters are left out: it never presses Enter, Tab or Esc.
void take_text_event(const codec::InputEvent& e) {
    if (e.kind == codec::InputEvent::Kind::unshowable) {
        character_refused_box(e.character, false);
        return;
    }
    if (e.character != 0) {
        character_refused_box(e.character, true);
        return;
    }
    for (const char c : e.text) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= 32 && code != 127) state().pasted.push_back(code);
    }
}

// The next character of a paste, as a typed character.
std::optional<std::uint8_t> next_pasted() {
    KeyState& s = state();
    if (s.pasted.empty()) return std::nullopt;
    const std::uint8_t code = s.pasted.front();
    s.pasted.pop_front();
    s.extended = false;
    return code;
}

}  // namespace

std::optional<std::uint8_t> key_code(codec::PcKey k) {
    if (k.ch != 0) return k.ch;
    if (!mapped_scan(k.scan)) return std::nullopt;
    if (k.scan >= 128) return static_cast<std::uint8_t>(k.scan + 6);
    return static_cast<std::uint8_t>(128 + k.scan);
}

codec::PcKey pc_key_for_extended(std::uint8_t code) {
    const int as_low = code - 128;  // 128 + scan for scan codes up to 127
    if (as_low >= 15 && mapped_scan(as_low)) return {0, static_cast<std::uint8_t>(as_low)};
    return {0, static_cast<std::uint8_t>(code - 6)};
}

const MouseReport* pointer_event() {
    return state().from_mouse ? &state().last_mouse : nullptr;
}

void forget_last_click() {
    state().click_seen = false;
}

bool extended_key() {
    return state().extended;
}

void reset_key_reading() {
    state() = KeyState{};
    state().mouse = platform::mouse_present();
}

bool mouse_present() {
    return state().mouse;
}

std::uint8_t read_key() {
    using codec::MouseAction;
    state().from_mouse = false;
    VirtualPointer pointer;
    bool mouse_muted = false;  // after a dropped key, only the keyboard counts
    for (;;) {
        if (const auto pasted = next_pasted()) return *pasted;
        const auto e = platform::next_event();
        if (!e) continue;
        if (is_text_event(*e)) {
            take_text_event(*e);
            continue;
        }
        if (e->kind == codec::InputEvent::Kind::key) {
            if (const auto code = key_code(e->key)) {
                state().extended = e->key.extended();
                return *code;
            }
            mouse_muted = true;
            continue;
        }
        if (!mouse_present()) continue;
        follow(pointer, *e);
        if (mouse_muted) continue;
        std::uint8_t code = 0;
        const bool wheel = e->action == MouseAction::wheel_up || e->action == MouseAction::wheel_down;
        // A press counts when it is the only button down; the second press of
        // a double click is not a press of its own here.
        if (wheel) {
            code = e->action == MouseAction::wheel_up ? key::mouse_up : key::mouse_down;
        } else if (e->action == MouseAction::left_press && !e->right) {
            code = key::mouse_left_button;
            wait_release(true, pointer);
        } else if (e->action == MouseAction::right_press && !e->left) {
            code = key::mouse_right_button;
            wait_release(false, pointer);
        }
        if (!wheel) {
            if (const std::uint8_t moved = direction(pointer)) code = moved;
        }
        if (code != 0) {
            state().extended = true;
            return code;
        }
    }
}

std::uint8_t read_pointer_key(bool wake_on_resize) {
    KeyState& s = state();
    s.from_mouse = false;
    const int resizes = platform::resize_count();
    for (;;) {
        if (const auto pasted = next_pasted()) return *pasted;
        const auto e = platform::next_event();
        if (!e) {
            if (wake_on_resize && platform::resize_count() != resizes) {
                s.extended = true;
                return 0;
            }
            continue;
        }
        if (is_text_event(*e)) {
            take_text_event(*e);
            continue;
        }
        if (e->kind == codec::InputEvent::Kind::key) {
            if (const auto code = key_code(e->key)) {
                s.extended = e->key.extended();
                return *code;
            }
            continue;
        }
        if (!mouse_present()) continue;
        MouseKind kind = MouseKind::move;
        const std::uint8_t code = pointing_code(*e, kind);
        note_pointer(*e);
        if (code == 0) continue;
        s.extended = true;
        s.from_mouse = true;
        s.last_mouse = MouseReport{e->col, e->row, kind, kind == MouseKind::move && e->left, e->at_ms};
        return code;
    }
}

KeyOrPaste read_key_or_paste() {
    KeyState& s = state();
    s.from_mouse = false;
    s.pasted.clear();
    for (;;) {
        auto e = platform::next_event();
        if (!e) continue;
        using Kind = codec::InputEvent::Kind;
        KeyOrPaste got;
        if (e->kind == Kind::paste) {
            got.pasted = true;
            got.text = std::move(e->text);
            got.lacking = e->character;
            return got;
        }
        if (e->kind == Kind::key) {
            const auto code = key_code(e->key);
            if (!code) continue;
            s.extended = e->key.extended();
            got.key = *code;
            got.extended = s.extended;
            return got;
        }
        if (e->kind != Kind::mouse || !mouse_present()) continue;
        note_pointer(*e);
        if (e->action != codec::MouseAction::right_press) continue;
        s.extended = true;
        got.key = key::mouse_right_button;
        got.extended = true;
        return got;
    }
}

bool key_waiting() {
    if (!state().pasted.empty()) return true;
    while (const codec::InputEvent* e = platform::peek_event()) {
        if (e->kind == codec::InputEvent::Kind::key || is_text_event(*e)) return true;
        if (mouse_present()) note_pointer(*e);
        platform::drop_event();
    }
    return false;
}

namespace {

// Takes the key that key_waiting found. A character or a paste that ends a
// wait is taken whole and not typed anywhere.
void take_waiting_key() {
    KeyState& s = state();
    if (!s.pasted.empty()) {
        s.pasted.clear();
        return;
    }
    const codec::InputEvent* e = platform::peek_event();
    if (e != nullptr && is_text_event(*e)) {
        platform::drop_event();
        return;
    }
    read_key();
}

}  // namespace

void wait_key_or_timeout(int timeout_ms) {
    const int n = timeout_ms / 100;
    for (int counter = 1; counter < n; ++counter) {
        platform::sleep_ms(100);
        if (key_waiting()) {
            take_waiting_key();
            return;
        }
    }
}

void wait_key_or_click() {
    using codec::MouseAction;
    KeyState& s = state();
    if (!s.pasted.empty()) {
        s.pasted.clear();
        return;
    }
    for (;;) {
        const auto e = platform::next_event();
        if (!e) continue;
        if (e->kind != codec::InputEvent::Kind::mouse) return;
        if (!mouse_present()) continue;
        note_pointer(*e);
        if (e->action == MouseAction::left_press || e->action == MouseAction::right_press ||
            e->action == MouseAction::double_click)
            return;
    }
}

std::string unicode_name(char32_t ch) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

void character_refused_box(char32_t ch, bool pasted) {
    const platform::CellGrid under = platform::cells_view();
    const platform::CursorState cursor = platform::cursor();
    hide_cursor();
    draw_box(10, 7, 70, 14, colour::black, colour::magenta, 1);
    put_centered(9, colour::white, colour::magenta, "Character Refused");
    put_between(10, 70, 11, colour::yellow, colour::magenta,
                "The character " + unicode_name(ch) + " cannot be shown on this screen,");
    put_between(10, 70, 12, colour::yellow, colour::magenta,
                pasted ? "so nothing of the pasted text was taken." : "so it was not typed.");
    wait_key_or_timeout(10000);
    platform::cells() = under;
    platform::cursor() = cursor;
}


}  // namespace screen
