#include "screen/keys.hpp"

#include "platform/console.hpp"

namespace screen {
namespace {

// The key reading's own state: the flag of the last code, and the real
// mouse pointer's last known cell, from which the virtual pointer moves.
struct KeyState {
    bool mouse = false;
    bool extended = false;
    bool pointer_known = false;
    int pointer_col = 0;
    int pointer_row = 0;
    MouseReport last_mouse;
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

void follow(VirtualPointer& p, const platform::InputEvent& e) {
    KeyState& s = state();
    if (s.pointer_known) {
        p.col += e.col - s.pointer_col;
        p.row += e.row - s.pointer_row;
    }
    s.pointer_known = true;
    s.pointer_col = e.col;
    s.pointer_row = e.row;
}

// Waits until the button that was pressed is up again.
void wait_release(bool left_button, VirtualPointer& p) {
    platform::sleep_ms(200);
    for (;;) {
        const auto e = platform::next_event();
        if (!e || e->kind != platform::InputEvent::Kind::mouse) continue;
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

}  // namespace

std::optional<std::uint8_t> key_code(platform::PcKey k) {
    if (k.ch != 0) return k.ch;
    if (!mapped_scan(k.scan)) return std::nullopt;
    if (k.scan >= 128) return static_cast<std::uint8_t>(k.scan + 6);
    return static_cast<std::uint8_t>(128 + k.scan);
}

platform::PcKey pc_key_for_extended(std::uint8_t code) {
    const int as_low = code - 128;  // 128 + scan for scan codes up to 127
    if (as_low >= 15 && mapped_scan(as_low)) return {0, static_cast<std::uint8_t>(as_low)};
    return {0, static_cast<std::uint8_t>(code - 6)};
}

MouseReport last_mouse_report() {
    return state().last_mouse;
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
    VirtualPointer pointer;
    bool mouse_muted = false;  // after a dropped key, only the keyboard counts
    for (;;) {
        const auto e = platform::next_event();
        if (!e) continue;
        if (e->kind == platform::InputEvent::Kind::key) {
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
        const MouseReport report{e->col, e->row, e->wheel != 0, platform::now_ms()};
        if (e->wheel != 0) {
            code = e->wheel < 0 ? key::mouse_up : key::mouse_down;
        } else if (e->left && !e->right) {
            code = key::mouse_left_button;
            wait_release(true, pointer);
        } else if (e->right && !e->left) {
            code = key::mouse_right_button;
            wait_release(false, pointer);
        }
        if (e->wheel == 0) {
            if (const std::uint8_t moved = direction(pointer)) code = moved;
        }
        if (code != 0) {
            state().extended = true;
            state().last_mouse = report;
            return code;
        }
    }
}

bool key_waiting() {
    while (const platform::InputEvent* e = platform::peek_event()) {
        if (e->kind == platform::InputEvent::Kind::key) return true;
        if (mouse_present()) {
            KeyState& s = state();
            s.pointer_known = true;
            s.pointer_col = e->col;
            s.pointer_row = e->row;
        }
        platform::drop_event();
    }
    return false;
}

void wait_key_or_timeout(int timeout_ms) {
    const int n = timeout_ms / 100;
    for (int counter = 1; counter < n; ++counter) {
        platform::sleep_ms(100);
        if (key_waiting()) {
            read_key();
            return;
        }
    }
}

}  // namespace screen
