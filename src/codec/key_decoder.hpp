#pragma once
// Turns the bytes a terminal sends into PC keystrokes and mouse events.
//
// The decoder is pure: it is fed bytes together with the time they arrived
// and hands back events; it never reads a clock or a file. It knows
//   - printable characters, UTF-8 (made CP437 where the character exists
//     there; a character that CP437 lacks comes as an unshowable event
//     that names it) or, when the terminal is not UTF-8, Latin-1;
//   - bracketed paste (CSI 200~ text CSI 201~) as one paste event with
//     the text in CP437 cells, however slowly it arrives;
//   - control characters as their codes, Ctrl-Space as the PC's 0 + 3;
//   - Backspace by the terminal's erase character: the erase character is
//     Backspace (8), the other of 8 and 127 is Ctrl-Backspace (127);
//   - Esc followed by a key as Alt plus that key; a lone Esc once the input
//     has been quiet for esc_quiet_ms; Esc Esc as two presses of Esc; Alt
//     with a digit as a function key (1 to 9 are F1 to F9, 0 is F10), for
//     terminals without function keys or that keep them for themselves;
//   - xterm's CSI and SS3 forms with modifier parameters (CSI 1;5A,
//     CSI 15;2~, SS3 P), xterm's modifyOtherKeys (CSI 27;m;c~) and the
//     CSI c;m u form;
//   - the Linux console's forms (CSI [A to CSI [E, CSI 1~ to CSI 6~, its
//     F13 to F20 as Shift-F3 to Shift-F10) and rxvt's (CSI 7~ and 8~, the
//     $ ^ @ suffixes, CSI a to d and SS3 a to d);
//   - SGR mouse reports (CSI < b;x;y M or m) and the older X10 form.
// Any other escape sequence is swallowed whole, however it is split across
// reads; one that grows past max_sequence bytes is dropped up to its end.
//
// Modifier combinations: the PC keyboard has one code per key for each of
// plain, Shift, Ctrl and Alt. As the PC BIOS does, Alt wins over Ctrl and
// Ctrl over Shift, so Ctrl-Shift-Up is Ctrl-Up and Ctrl-Alt-F1 is Alt-F1;
// Meta counts as Alt. A combination the PC has no code for (Alt with the
// keypad's 5, Alt with a shifted punctuation mark) gives nothing.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "codec/input_event.hpp"

namespace codec {

class KeyDecoder {
  public:
    static constexpr int esc_quiet_ms = 25;
    static constexpr std::size_t max_sequence = 64;

    struct Options {
        std::uint8_t erase = 127;  // the terminal's erase character (stty erase)
        bool utf8 = true;          // false: bytes from 160 on are Latin-1
    };

    KeyDecoder() = default;
    explicit KeyDecoder(Options options) : options_(options) {}

    // Bytes that arrived at the monotonic time at_ms.
    void feed(std::string_view bytes, std::int64_t at_ms, std::deque<InputEvent>& out);
    // Time has passed without input: resolves what the quiet decides (a lone
    // Esc, or an unfinished sequence that is then dropped).
    void tick(std::int64_t now_ms, std::deque<InputEvent>& out);
    // When tick should next be called; nullopt while nothing is pending.
    [[nodiscard]] std::optional<std::int64_t> deadline() const;
    // Forgets pending bytes and the mouse buttons held.
    void reset();

  private:
    enum class Parse : std::uint8_t { done, need_more };

    // Decodes the front of pending_, removing what it used.
    Parse parse_one(std::deque<InputEvent>& out);
    Parse parse_escape(std::deque<InputEvent>& out);
    // Decides the pending bytes once the input has been quiet.
    void resolve_unfinished(std::deque<InputEvent>& out);
    Parse parse_csi(std::size_t start, bool alt, std::deque<InputEvent>& out);
    Parse parse_ss3(std::size_t start, bool alt, std::deque<InputEvent>& out);
    Parse parse_utf8(std::size_t start, bool alt, std::deque<InputEvent>& out);
    // Inside a paste: takes the text up to the paste's end.
    Parse parse_paste(std::deque<InputEvent>& out);
    // The character of a key that code page 437 may lack.
    void typed_character(char32_t ch, std::deque<InputEvent>& out) const;
    void alt_key(std::uint8_t ch, std::deque<InputEvent>& out) const;
    // A key reported by its character code and modifiers (modifyOtherKeys).
    void other_key(int code, int mods, std::deque<InputEvent>& out) const;
    void plain_byte(std::uint8_t ch, std::deque<InputEvent>& out) const;
    void mouse(int code, int col, int row, bool release, std::deque<InputEvent>& out);
    void consume(std::size_t n) { pending_.erase(0, n); }

    Options options_{};
    std::string pending_;
    std::int64_t last_byte_ms_ = 0;
    bool skipping_ = false;  // inside an over-long sequence, up to its final byte
    bool pasting_ = false;   // inside a bracketed paste
    std::string paste_;      // the paste's bytes so far
    bool left_ = false;      // mouse buttons held, as the reports told
    bool right_ = false;
};

}  // namespace codec
