#pragma once
// The PC keyboard's codes for the keys that have scan codes of their own,
// plain and with Shift, Ctrl and Alt (BIOS int 16h, enhanced keyboard),
// and the terminal key numbers that name them.

#include <cstdint>
#include <deque>

#include "codec/input_event.hpp"

namespace codec::pc_keys {

// Modifier bits as xterm numbers them (its parameter is 1 + these bits).
constexpr int mod_shift = 1;
constexpr int mod_alt = 2;
constexpr int mod_ctrl = 4;
constexpr int mod_meta = 8;

// clang-format off
enum class Key : std::uint8_t {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, page_up, left, centre, right, end, down, page_down, insert, del,
};
// clang-format on

constexpr std::uint8_t scan_alt_esc = 1;
constexpr std::uint8_t scan_ctrl_2 = 3;  // Ctrl-Space and Ctrl-@ give 0 + 3
constexpr std::uint8_t scan_alt_backspace = 14;
constexpr std::uint8_t scan_shift_tab = 15;
constexpr std::uint8_t scan_alt_o = 24;
constexpr std::uint8_t scan_alt_bracket = 26;
constexpr std::uint8_t scan_alt_enter = 28;
constexpr std::uint8_t scan_ctrl_tab = 148;
constexpr std::uint8_t scan_alt_tab = 165;

// Appends a character, or 0 + a scan code (nothing for scan code 0).
void push_char(std::uint8_t ch, std::deque<InputEvent>& out);
void push_scan(std::uint8_t scan, std::deque<InputEvent>& out);
// Appends the key's code for these modifiers. As the PC BIOS does, Alt (or
// Meta) wins over Ctrl, and Ctrl over Shift; a combination the PC has no
// code for appends nothing.
void push_key(Key key, int mods, std::deque<InputEvent>& out);

// F1 to F12 by number.
Key function_key(int n);
// The modifier bits of an xterm modifier parameter (missing or 1: none).
int modifier_bits(int param);
// Alt with a letter (either case).
std::uint8_t alt_letter(int letter);

// The key of "CSI n ~" (xterm, the Linux console and rxvt share these);
// may add Shift to mods. False for a number that names no key.
bool tilde_key(int n, Key& key, int& mods);
// The key of a CSI or SS3 sequence that ends in this letter.
bool letter_key(char final, Key& key);
// rxvt's modified cursor keys: CSI a..d with Shift, SS3 a..d with Ctrl.
bool rxvt_arrow(char final, Key& key);

}  // namespace codec::pc_keys
