#pragma once
// Key codes and key reading. read_key delivers an 8-bit code: an ordinary
// character as its code; an extended key (character 0 and a scan code) as
// 128 + scan code for the scan codes 15-25, 30-38, 44-50, 59-68, 71-73, 75,
// 77 and 79-127, or scan code + 6 for 128-140; other extended keys are
// dropped. The mouse gives 128 to 133.

#include <cstdint>
#include <optional>
#include <string>

#include "codec/input_event.hpp"

namespace screen {

namespace key {
constexpr std::uint8_t backspace = 8, tab = 9, enter = 13, esc = 27, space = 32;
constexpr std::uint8_t ctrl_backspace = 127;
constexpr std::uint8_t mouse_up = 128, mouse_down = 129, mouse_left = 130, mouse_right = 131,
                       mouse_right_button = 132, mouse_left_button = 133;
constexpr std::uint8_t ctrl_pgup = 138, f11 = 139, f12 = 140, shift_tab = 143;
constexpr std::uint8_t alt_d = 160, alt_f = 161, alt_c = 174, alt_b = 176, alt_h = 163, alt_o = 152;
constexpr std::uint8_t f1 = 187, f2 = 188, f3 = 189, f4 = 190, f5 = 191, f6 = 192, f7 = 193,
                       f8 = 194, f9 = 195, f10 = 196;
constexpr std::uint8_t home = 199, up = 200, pgup = 201, left = 203, right = 205, end = 207,
                       down = 208, pgdn = 209, ins = 210, del = 211;
constexpr std::uint8_t ctrl_left = 243, ctrl_right = 244, ctrl_end = 245, ctrl_pgdn = 246,
                       ctrl_home = 247;
}  // namespace key

// The code of a keystroke in its raw PC form; nullopt for an extended key
// outside the mapped ranges.
std::optional<std::uint8_t> key_code(codec::PcKey k);
// The raw PC form that gives an extended code (for scripting keys in tests
// and for the editor); codes 128..133 are the mouse's and have none.
codec::PcKey pc_key_for_extended(std::uint8_t code);

// Waits for the next key or mouse action and returns its code. The mouse
// works as the PC's did: a virtual pointer starts on the centre cell at each
// call and gives 128 to 131 once it has left the cells round it; a press
// gives 133 or 132 and waits until the button is up. Screens that wait for
// "any key or mouse action" read this way.
std::uint8_t read_key();
// True when the last code of read_key came from an extended key or the mouse.
bool extended_key();

// Waits for the next key or mouse action, as read_key does for the keys;
// the mouse, though, says where the pointer is instead of the PC's relative
// moves. Each mouse action gives a mouse code together with a report
// (pointer_event): a move onto another cell gives 128 to 131 by its
// direction, a left press or the second press of a double click 133, a
// right press 132, the wheel 128 (up) or 129 (down). A button let go gives
// nothing. Widgets that show items read with this and act on the cell.
// With `wake_on_resize`, a resize of the terminal while it waits gives 0
// (no key gives 0), so that a widget that lays itself out by the screen's
// size can do so again.
std::uint8_t read_pointer_key(bool wake_on_resize = false);

// What the mouse did, for a mouse code of read_pointer_key.
enum class MouseKind : std::uint8_t {
    move,
    left_press,
    right_press,
    wheel_up,
    wheel_down,
    // The second left press on one cell within 400 ms. Delivered only when
    // the first press was delivered as well since the last
    // forget_last_click, so that a double click that chose something on
    // one screen does not act on the next.
    double_click,
};

struct MouseReport {
    int col = 0;  // the pointer's screen cell
    int row = 0;
    MouseKind kind = MouseKind::move;
    bool left_held = false;  // a move with the left button down: a drag
    std::int64_t at_ms = 0;

    [[nodiscard]] bool left_click() const {
        return kind == MouseKind::left_press || kind == MouseKind::double_click;
    }
};

// The report of the last code read_pointer_key gave, when that code came
// from the mouse; nullptr when it came from the keyboard (or read_key read
// it).
const MouseReport* pointer_event();

// A screen that has just opened calls this: a press that completes a double
// click whose first press it did not see is dropped.
void forget_last_click();

// Returns after the time-out, or as soon as a key has been pressed (the key
// is consumed). The longest wait is (timeout div 100 - 1) x 100 ms; only the
// keyboard ends it early.
void wait_key_or_timeout(int timeout_ms);

// Waits until a key is pressed or a mouse button is; the mouse's moves and
// the wheel do not end it, nor any time. For a screen that must stay until
// the user has read it.
void wait_key_or_click();

// Forgets the flag, the pointer's last position and the last click, and
// decides whether a mouse is read (at start-up).
void reset_key_reading();
// True when the terminal reports the mouse; decided by reset_key_reading.
bool mouse_present();

// A key waiting on the keyboard (mouse actions waiting are dropped).
bool key_waiting();

// What a box that takes pasted text reads: a key (a character or an
// extended key; the mouse's right button as 132), or a whole paste as the
// terminal pasted it (bracketed paste): each line end one CR, tabs and other
// characters as they came. The pointer's moves, the left button and typed
// characters that code page 437 lacks give nothing.
struct KeyOrPaste {
    bool pasted = false;
    std::string text;       // the paste, as CP437 cells
    char32_t lacking = 0;   // the first pasted character that CP437 lacks, or 0
    std::uint8_t key = 0;   // the key's code, when not pasted
    bool extended = false;  // the key was an extended key or the mouse
};
KeyOrPaste read_key_or_paste();

// The notice for a typed (or pasted) character that the screen cannot show,
// naming it by its Unicode number: it was not taken (nothing of a paste that
// holds it). The key reading shows it itself; the editor, which takes pastes
// whole, shows it too. Shaped as error_box (message_boxes.hpp), it closes
// the same way and leaves the screen and the cursor exactly as they were; no
// snapshot slot is used, so that it may come up over any box or screen.
void character_refused_box(char32_t ch, bool pasted);
// "U+20AC": how the notice names a character.
std::string unicode_name(char32_t ch);

}  // namespace screen
