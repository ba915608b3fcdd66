#pragma once
// What the keyboard and mouse deliver, before the screen layer turns it into
// the program's 8-bit key codes.

#include <cstdint>

namespace platform {

// A keystroke in its raw PC form: a character, or 0 followed by a scan code.
struct PcKey {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    [[nodiscard]] bool extended() const { return ch == 0; }
    friend bool operator==(const PcKey&, const PcKey&) = default;
};

struct InputEvent {
    enum class Kind : std::uint8_t { key, mouse };
    Kind kind = Kind::key;
    PcKey key;  // kind key
    // kind mouse: the pointer's terminal cell (1-based) and the buttons held
    // after the event; wheel is -1 for a turn up, +1 for a turn down.
    int col = 0;
    int row = 0;
    bool left = false;
    bool right = false;
    int wheel = 0;

    static InputEvent from_key(PcKey k) { return InputEvent{Kind::key, k, 0, 0, false, false, 0}; }
    static InputEvent mouse(int col, int row, bool left, bool right, int wheel = 0) {
        return InputEvent{Kind::mouse, {}, col, row, left, right, wheel};
    }
};

}  // namespace platform
