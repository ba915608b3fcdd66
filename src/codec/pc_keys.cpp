/*
 * Turns a key and its modifiers into PC codes appended to the event queue. A caller first gets the
 * key, from tilde_key by number, from letter_key or rxvt_arrow by final letter, or from
 * function_key by F number. push_key then picks one of the key's four scan codes and hands it to
 * push_scan. The three lookups that return a bool leave key as it was when they return false, so
 * the result must be checked before key is used.
 */
#include "codec/pc_keys.hpp"

#include <array>

namespace codec::pc_keys {
namespace {

// The scan codes of one key by modifier. A 0 marks a combination without a code, which push_scan
// drops.
struct Scans {
    std::uint8_t plain, shift, ctrl, alt;
};

// In the order of Key.
constexpr std::array<Scans, 23> key_scans = {{
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151}, {72, 72, 141, 152}, {73, 73, 132, 153},   {75, 75, 115, 155},
    {76, 76, 143, 0},   {77, 77, 116, 157}, {79, 79, 117, 159},   {80, 80, 145, 160},
    {81, 81, 118, 161}, {82, 82, 146, 162}, {83, 83, 147, 163},
}};

// Alt with a letter a..z.
constexpr std::array<std::uint8_t, 26> alt_letters = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

}  // namespace

void push_char(std::uint8_t ch, std::deque<InputEvent>& out) {
    out.push_back(InputEvent::from_key(PcKey{ch, 0}));
}

// A scan code of 0 has to stop here: pushed, it would be the same event as the character 0.
void push_scan(std::uint8_t scan, std::deque<InputEvent>& out) {
    if (scan != 0) out.push_back(InputEvent::from_key(PcKey{0, scan}));
}

// The key's value is the row number, so Key and the table must change together. Ctrl-Shift-Up has
// the bits 4 + 1 = 5: no Alt or Meta, so it takes 141 from the ctrl column before Shift is looked
// at.
void push_key(Key key, int mods, std::deque<InputEvent>& out) {
    const Scans& s = key_scans[static_cast<std::size_t>(key)];
    if ((mods & (mod_alt | mod_meta)) != 0) {
        push_scan(s.alt, out);
    } else if ((mods & mod_ctrl) != 0) {
        push_scan(s.ctrl, out);
    } else if ((mods & mod_shift) != 0) {
        push_scan(s.shift, out);
    } else {
        push_scan(s.plain, out);
    }
}

// Relies on f1 to f12 being the first values of Key, in order: 1 gives value 0, which is f1. The
// number is not checked and must be 1 to 12.
Key function_key(int n) {
    return static_cast<Key>(n - 1);
}

// A parameter of 5 gives 4 (Ctrl), 6 gives 5 (Ctrl and Shift). Without the test a 0 would become
// -1, which has every modifier bit set.
int modifier_bits(int param) {
    return param >= 2 ? param - 1 : 0;
}

// Takes only A to Z and a to z, since other characters would index outside the table. 'Q' (81)
// becomes 113, and 113 - 97 = 16 is the entry for q, scan code 16.
std::uint8_t alt_letter(int letter) {
    const int lower = letter >= 'A' && letter <= 'Z' ? letter + 32 : letter;
    return alt_letters[static_cast<std::size_t>(lower - 'a')];
}

// The key of "CSI n ~" (xterm, the Linux console and rxvt share these).
bool tilde_key(int n, Key& key, int& mods) {
    // The numbers have gaps at 16, 22, 27 and 30, so each run of function keys subtracts its own
    // offset: 15 gives F5, while 17 gives F6.
    switch (n) {
        case 1:
        case 7:
            key = Key::home;
            return true;
        case 2:
            key = Key::insert;
            return true;
        case 3:
            key = Key::del;
            return true;
        case 4:
        case 8:
            key = Key::end;
            return true;
        case 5:
            key = Key::page_up;
            return true;
        case 6:
            key = Key::page_down;
            return true;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            key = function_key(n - 10);
            return true;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            key = function_key(n - 11);
            return true;
        case 23:
            key = Key::f11;
            return true;
        case 24:
            key = Key::f12;
            return true;
        // F13 to F20 of the Linux console and rxvt are their Shift-F3 to
        // Shift-F10 (Shift-F1 and Shift-F2 send the same as F11 and F12).
        case 25:
        case 26:
            key = function_key(n - 22);
            // Shift is added to the modifiers already there, so a Ctrl among them still wins in
            // push_key.
            mods |= mod_shift;
            return true;
        case 28:
        case 29:
            key = function_key(n - 23);
            mods |= mod_shift;
            return true;
        case 31:
        case 32:
        case 33:
        case 34:
            key = function_key(n - 24);
            mods |= mod_shift;
            return true;
        default:
            return false;
    }
}

// The key of a CSI or SS3 sequence that ends in a letter.
bool letter_key(char final, Key& key) {
    switch (final) {
        case 'A':
            key = Key::up;
            return true;
        case 'B':
            key = Key::down;
            return true;
        case 'C':
            key = Key::right;
            return true;
        case 'D':
            key = Key::left;
            return true;
        case 'E':
        case 'G':
            key = Key::centre;
            return true;
        case 'F':
            key = Key::end;
            return true;
        case 'H':
            key = Key::home;
            return true;
        case 'P':
            key = Key::f1;
            return true;
        case 'Q':
            key = Key::f2;
            return true;
        case 'R':
            key = Key::f3;
            return true;
        case 'S':
            key = Key::f4;
            return true;
        default:
            return false;
    }
}

// rxvt's modified cursor keys: CSI a..d with Shift, SS3 a..d with Ctrl.
bool rxvt_arrow(char final, Key& key) {
    switch (final) {
        case 'a':
            key = Key::up;
            return true;
        case 'b':
            key = Key::down;
            return true;
        case 'c':
            key = Key::right;
            return true;
        case 'd':
            key = Key::left;
            return true;
        default:
            return false;
    }
}

}  // namespace codec::pc_keys
