#include "support/key_script.hpp"

#include "screen/keys.hpp"

namespace velkor_test {

void KeyScript::type(std::string_view text) {
    for (char c : text)
        type(static_cast<std::uint8_t>(c));
}

void KeyScript::pointer_at(int col, int row, bool left, bool right, std::int64_t delay_ms) {
    col_ = col;
    row_ = row;
    term_.push_mouse(col, row, left, right, 0, delay_ms);
}

void KeyScript::press(std::uint8_t code, std::int64_t delay_ms) {
    namespace key = screen::key;
    if (code < key::mouse_up || code > key::mouse_left_button) {
        term_.push_scan(screen::pc_key_for_extended(code).scan, delay_ms);
        return;
    }
    // The first pointer report only tells where the pointer is.
    if (!pointer_known_) {
        pointer_at(col_, row_, false, false, delay_ms);
        delay_ms = 0;
        pointer_known_ = true;
    }
    // The reading's virtual pointer starts on the centre cell at every call
    // and moves as far as the real one: four cells leave the dead zone.
    switch (code) {
        case key::mouse_up:
            pointer_at(col_, row_ - 4, false, false, delay_ms);
            break;
        case key::mouse_down:
            pointer_at(col_, row_ + 4, false, false, delay_ms);
            break;
        case key::mouse_left:
            pointer_at(col_ - 4, row_, false, false, delay_ms);
            break;
        case key::mouse_right:
            pointer_at(col_ + 4, row_, false, false, delay_ms);
            break;
        case key::mouse_left_button:
            pointer_at(col_, row_, true, false, delay_ms);
            pointer_at(col_, row_, false, false, 0);
            break;
        default:  // the right button
            pointer_at(col_, row_, false, true, delay_ms);
            pointer_at(col_, row_, false, false, 0);
            break;
    }
}

void KeyScript::keys(std::initializer_list<std::uint8_t> codes) {
    for (std::uint8_t c : codes) {
        if (c < 128)
            type(c);
        else
            press(c);
    }
}

}  // namespace velkor_test
