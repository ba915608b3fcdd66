/*
 * Turns the bytes a terminal sends into key, mouse and paste events. feed appends bytes to
 * pending_, and parse_one takes one character or sequence at a time from its front, or returns
 * need_more and waits for the rest. A lone Esc looks like the start of a sequence, so time decides
 * between them: the caller asks deadline when the wait ends and calls tick then, which settles
 * what is left over. pasting_ and skipping_ change how parse_one reads the next bytes, so they
 * last from call to call, as do the mouse buttons held.
 */
#include "codec/key_decoder.hpp"

#include <algorithm>
#include <array>

#include "codec/cp437.hpp"
#include "codec/pc_keys.hpp"
#include "codec/text_codec.hpp"

namespace codec {
namespace {

using namespace pc_keys;

constexpr std::uint8_t esc = 0x1b;

bool is_letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
int lower(int c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// The numeric parameters of a CSI sequence; sub-parameters after ':' are
// ignored, a missing parameter is -1.
struct Params {
    std::array<int, 8> value{};
    std::size_t count = 0;
    // A parameter left empty and one past the end look the same to callers: both give the
    // fallback.
    [[nodiscard]] int get(std::size_t i, int fallback) const {
        return i < count && value[i] >= 0 ? value[i] : fallback;
    }
};

// "1;5:2" gives 1 and 5; ";5" gives a missing parameter and 5. An empty text has a count of 0, any
// other at least 1, which callers rely on when they test the count.
Params parse_params(std::string_view text) {
    Params p;
    p.value.fill(-1);
    if (text.empty()) return p;
    p.count = 1;
    bool sub = false;
    for (char c : text) {
        if (c == ';') {
            if (p.count < p.value.size()) ++p.count;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub) {
            int& v = p.value[p.count - 1];
            if (v < 0) v = 0;
            // Further digits are dropped once v has six, so it stays at 999,999 or less and cannot
            // overflow: "1234567" becomes 123456.
            if (v < 100000) v = v * 10 + (c - '0');
        }
    }
    return p;
}

// Every event made from one feed or tick carries its time.
void stamp(std::deque<InputEvent>& out, std::size_t from, std::int64_t at_ms) {
    for (std::size_t i = from; i < out.size(); ++i)
        out[i].at_ms = at_ms;
}

constexpr std::string_view paste_end = "\x1b[201~";

// The cells of a paste's bytes: each line end (CR, LF or CR LF) one CR,
// every character its CP437 cell (the missing mark where CP437 lacks it,
// the first of those told in first_lacking).
std::string paste_cells(std::string_view bytes, bool utf8, char32_t& first_lacking) {
    std::string line_ends_as_cr;
    line_ends_as_cr.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Steps over the LF of a CR LF, so that the pair gives one CR and not two.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        line_ends_as_cr.push_back(c == '\n' ? '\r' : c);
    }
    first_lacking = 0;
    // The paste is judged as a whole: one invalid byte sends all of it through the byte-by-byte
    // reading below.
    if (utf8 && is_utf8(line_ends_as_cr)) {
        std::string cells;
        cells.reserve(line_ends_as_cr.size());
        decode_line(line_ends_as_cr, TextEncoding::utf8, cells, missing_character_mark,
                    &first_lacking);
        return cells;
    }
    // Latin-1 (or bytes that are no UTF-8 after all): each byte a character.
    std::string cells;
    cells.reserve(line_ends_as_cr.size());
    for (const char c : line_ends_as_cr) {
        const auto b = static_cast<std::uint8_t>(c);
        // A Latin-1 byte has the same number as its Unicode character, so it can be looked up as
        // it is.
        const auto code = b < 0x80 ? std::optional<std::uint8_t>(b) : unicode_to_cp437(b);
        if (code) {
            cells.push_back(static_cast<char>(*code));
            continue;
        }
        cells.push_back(static_cast<char>(missing_character_mark));
        if (first_lacking == 0) first_lacking = b;
    }
    return cells;
}

}  // namespace

// Forgets half-read input and the buttons held. last_byte_ms_ may keep its old value, since it has
// no effect while nothing is pending or being skipped.
void KeyDecoder::reset() {
    pending_.clear();
    pasting_ = false;
    paste_.clear();
    skipping_ = false;
    left_ = false;
    right_ = false;
}

// The time from which tick will settle what is unfinished, or nothing when no bytes wait. Skipping
// an over-long sequence counts as waiting too, because the quiet also ends that.
std::optional<std::int64_t> KeyDecoder::deadline() const {
    // A paste is ended by its end mark alone, not by a quiet.
    if ((pending_.empty() && !skipping_) || pasting_) return std::nullopt;
    return last_byte_ms_ + esc_quiet_ms;
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t at_ms, std::deque<InputEvent>& out) {
    if (bytes.empty()) return;
    // Leftovers are settled first, while last_byte_ms_ still holds the time of the earlier bytes.
    // An Esc followed by "[A" only after the quiet is thus the Esc key and two typed characters,
    // not one sequence.
    tick(at_ms, out);
    const std::size_t first = out.size();
    pending_.append(bytes);
    last_byte_ms_ = at_ms;
    // Each done has taken at least one byte from pending_, which is why the loop ends; a new
    // branch in the parsers must keep to that.
    while (!pending_.empty() && parse_one(out) == Parse::done) {
    }
    stamp(out, first, at_ms);
}

void KeyDecoder::tick(std::int64_t now_ms, std::deque<InputEvent>& out) {
    // At exactly the time deadline returned, the difference equals esc_quiet_ms and the work below
    // is done.
    if (pasting_ || now_ms - last_byte_ms_ < esc_quiet_ms) return;
    const std::size_t first = out.size();
    skipping_ = false;
    while (!pending_.empty()) {
        // The quiet is over, so need_more now means that the rest is not coming.
        // resolve_unfinished empties pending_, which ends the loop.
        if (parse_one(out) == Parse::need_more) resolve_unfinished(out);
    }
    stamp(out, first, now_ms);
}

void KeyDecoder::resolve_unfinished(std::deque<InputEvent>& out) {
    // After the quiet, an Esc that nothing followed is the Esc key, and Esc
    // with a lone [ or O was Alt with that character. Anything else is an
    // unfinished sequence and is dropped.
    std::string_view rest = pending_;
    // A second Esc in front was a press of its own: Esc Esc gives two Esc keys, Esc Esc [ gives
    // Esc and Alt-[. With an unfinished sequence behind it, such as Esc Esc [ 1, both are dropped.
    const bool doubled = rest.size() >= 2 && rest[0] == '\x1b' && rest[1] == '\x1b';
    if (doubled) rest.remove_prefix(1);
    const bool known = rest == "\x1b" || rest == "\x1b[" || rest == "\x1bO";
    if (known && doubled) push_char(esc, out);
    if (rest == "\x1b") {
        push_char(esc, out);
    } else if (rest == "\x1b[") {
        push_scan(scan_alt_bracket, out);
    } else if (rest == "\x1bO") {
        push_scan(scan_alt_o, out);
    }
    pending_.clear();
}

KeyDecoder::Parse KeyDecoder::parse_paste(std::deque<InputEvent>& out) {
    const std::size_t end = pending_.find(paste_end);
    // An end mark split over two feeds is found here as well, because its first part was kept in
    // pending_.
    if (end != std::string::npos) {
        paste_.append(pending_, 0, end);
        consume(end + paste_end.size());
        pasting_ = false;
        char32_t lacking = 0;
        std::string cells = paste_cells(paste_, options_.utf8, lacking);
        // Swapping with a temporary gives the memory back, where clear would usually hold on to
        // the size of a large paste.
        std::string().swap(paste_);
        out.push_back(InputEvent::pasted(std::move(cells), lacking));
        return Parse::done;
    }
    // Keeps back what may be the start of the end mark.
    std::size_t keep = std::min(pending_.size(), paste_end.size() - 1);
    // Tries the longest tail first. For "abc" followed by Esc [ 2, keep goes from 5 down to 3:
    // "abc" moves to paste_ and three bytes wait. If they turn out not to be the mark, a later
    // call adds them to the paste.
    while (keep > 0 && !paste_end.starts_with(std::string_view(pending_).substr(pending_.size() - keep)))
        --keep;
    paste_.append(pending_, 0, pending_.size() - keep);
    consume(pending_.size() - keep);
    return pending_.empty() ? Parse::done : Parse::need_more;
}

KeyDecoder::Parse KeyDecoder::parse_one(std::deque<InputEvent>& out) {
    if (pasting_) return parse_paste(out);
    const auto b = static_cast<std::uint8_t>(pending_[0]);
    // The rest of an over-long sequence: its parameter and intermediate bytes are swallowed, and
    // so is the final byte that ends it. Any other byte, such as an Esc, ends the skipping and is
    // read below as usual.
    if (skipping_) {
        if (b >= 0x20 && b <= 0x3f) {
            consume(1);
            return Parse::done;
        }
        skipping_ = false;
        if (b >= 0x40 && b <= 0x7e) {
            consume(1);
            return Parse::done;
        }
    }
    if (b == esc) return parse_escape(out);
    if (b >= 0x80) {
        if (options_.utf8) return parse_utf8(0, false, out);
        // Without UTF-8 the byte is Latin-1, where 0x80 to 0x9f are control characters; those give
        // no event.
        if (b >= 0xa0) typed_character(b, out);
        consume(1);
        return Parse::done;
    }
    plain_byte(b, out);
    consume(1);
    return Parse::done;
}

// The terminal's erase byte becomes 8, whatever it is. If it is one of 8 and 127, the other
// becomes 127: with erase 127, byte 127 gives 8 and byte 8 gives 127. With some other erase byte,
// 8 and 127 both give 8.
void KeyDecoder::plain_byte(std::uint8_t ch, std::deque<InputEvent>& out) const {
    if (ch == 0) {
        push_scan(scan_ctrl_2, out);
    } else if (ch == options_.erase) {
        push_char(8, out);
    } else if (ch == 8 || ch == 127) {
        const bool usual_erase = options_.erase == 8 || options_.erase == 127;
        push_char(usual_erase ? 127 : 8, out);
    } else {
        push_char(ch, out);
    }
}

KeyDecoder::Parse KeyDecoder::parse_escape(std::deque<InputEvent>& out) {
    const std::size_t n = pending_.size();
    // Either the Esc key or the start of something longer; the next byte or the quiet tells.
    if (n == 1) return Parse::need_more;
    const auto c = static_cast<std::uint8_t>(pending_[1]);
    if (c == '[') return parse_csi(2, false, out);
    if (c == 'O') return parse_ss3(2, false, out);
    if (c == esc) {
        // The third byte decides whether the first Esc means Alt or stands for itself.
        if (n == 2) return Parse::need_more;
        // Esc before a sequence is Alt with that key (rxvt, and xterm
        // without modifier parameters); otherwise the first Esc is a press
        // of its own and the second starts what follows.
        const char d = pending_[2];
        if (d == '[') return parse_csi(3, true, out);
        if (d == 'O') return parse_ss3(3, true, out);
        push_char(esc, out);
        consume(1);
        return Parse::done;
    }
    if (c >= 0x80) {
        // Alt with a character beyond ASCII: the PC has no code for it.
        if (options_.utf8) return parse_utf8(1, true, out);
        consume(2);
        return Parse::done;
    }
    alt_key(c, out);
    consume(2);
    return Parse::done;
}

// Alt with a digit gives the bare function key, Alt-3 being F3 and Alt-0 F10. Characters that
// match no case, such as '!', give no event.
void KeyDecoder::alt_key(std::uint8_t ch, std::deque<InputEvent>& out) const {
    if (is_letter(ch)) {
        push_scan(alt_letter(ch), out);
        return;
    }
    if (ch >= '1' && ch <= '9') {
        push_key(function_key(ch - '0'), 0, out);
        return;
    }
    switch (ch) {
        case '0':
            push_key(function_key(10), 0, out);
            return;
        case '-':
            push_scan(130, out);
            return;
        case '=':
            push_scan(131, out);
            return;
        case '[':
            push_scan(scan_alt_bracket, out);
            return;
        case ']':
            push_scan(27, out);
            return;
        case ';':
            push_scan(39, out);
            return;
        case '\'':
            push_scan(40, out);
            return;
        case '`':
            push_scan(41, out);
            return;
        case '\\':
            push_scan(43, out);
            return;
        case ',':
            push_scan(51, out);
            return;
        case '.':
            push_scan(52, out);
            return;
        case '/':
            push_scan(53, out);
            return;
        case ' ':
            push_char(' ', out);
            return;
        // These control bytes are taken here, before the range of Ctrl letters below, which would
        // otherwise read 8 as Alt-H and 9 as Alt-I.
        case 8:
        case 127:
            push_scan(scan_alt_backspace, out);
            return;
        case 13:
        case 10:
            push_scan(scan_alt_enter, out);
            return;
        case 9:
            push_scan(scan_alt_tab, out);
            return;
        default:
            break;
    }
    // Tested before the Ctrl letters, so that an erase byte of 23 gives Alt-Backspace and not
    // Alt-W.
    if (ch == options_.erase) {
        push_scan(scan_alt_backspace, out);
    } else if (ch >= 1 && ch <= 26) {
        // Ctrl-Alt with a letter: the PC reports the Alt letter.
        push_scan(alt_letter('a' + ch - 1), out);
    }
}

// Handles reports that spell out a key's code and modifiers, instead of sending the byte the key
// would type. Alt or meta outranks Ctrl and Shift, and with it a code from 128 up gives no event.
// A code of 0 stands for a missing parameter.
void KeyDecoder::other_key(int code, int mods, std::deque<InputEvent>& out) const {
    if (code <= 0) return;
    if ((mods & (mod_alt | mod_meta)) != 0) {
        if (code == esc) {
            push_scan(scan_alt_esc, out);
        } else if (code < 128) {
            alt_key(static_cast<std::uint8_t>(code), out);
        }
        return;
    }
    if ((mods & mod_ctrl) != 0) {
        if (is_letter(code)) {
            // Upper and lower case give the same control code: for 'c' and 'C' it is 99 - 97 + 1 =
            // 3.
            push_char(static_cast<std::uint8_t>(lower(code) - 'a' + 1), out);
            return;
        }
        switch (code) {
            case 9:
                push_scan(scan_ctrl_tab, out);
                return;
            case 13:
                push_char(10, out);
                return;
            case 8:
            case 127:
                push_char(127, out);
                return;
            case ' ':
            case '@':
            case '2':
                push_scan(scan_ctrl_2, out);
                return;
            case '[':
                push_char(27, out);
                return;
            case '\\':
                push_char(28, out);
                return;
            case ']':
                push_char(29, out);
                return;
            case '^':
            case '6':
                push_char(30, out);
                return;
            case '_':
            case '-':
                push_char(31, out);
                return;
            default:
                // Ctrl with a key that has no code here, such as Ctrl-5, goes on below and comes
                // out as the plain character.
                break;
        }
    } else if ((mods & mod_shift) != 0) {
        if (code == 9) {
            push_scan(scan_shift_tab, out);
            return;
        }
        // Only the letters a to z are raised, 97 to 65 for instance; the shifted form of other
        // keys depends on the keyboard layout.
        if (code >= 'a' && code <= 'z') code -= 32;
    }
    // The code names the key itself, so options_.erase plays no part here, unlike in plain_byte.
    if (code == 8 || code == 127) {
        push_char(8, out);
    } else if (code < 128) {
        push_char(static_cast<std::uint8_t>(code), out);
    } else if (code <= 0x10FFFF) {
        typed_character(static_cast<char32_t>(code), out);
    }
}

void KeyDecoder::typed_character(char32_t ch, std::deque<InputEvent>& out) const {
    if (const auto code = unicode_to_cp437(ch)) {
        push_char(*code, out);
    } else {
        out.push_back(InputEvent::unshowable_character(ch));
    }
}

// start is the index after the '[': 2, or 3 when a second Esc in front means Alt. A complete
// sequence that is not understood is still consumed whole, so that its bytes do not come out as
// typed text.
KeyDecoder::Parse KeyDecoder::parse_csi(std::size_t start, bool alt, std::deque<InputEvent>& out) {
    const std::size_t n = pending_.size();
    const int alt_mod = alt ? mod_alt : 0;
    if (n == start) return Parse::need_more;

    // The Linux console's F1 to F5: CSI [ A to CSI [ E.
    if (pending_[start] == '[') {
        if (n < start + 2) return Parse::need_more;
        const char f = pending_[start + 1];
        // Other letters give no key but are consumed all the same.
        if (f >= 'A' && f <= 'E') push_key(function_key(f - 'A' + 1), alt_mod, out);
        consume(start + 2);
        return Parse::done;
    }
    // X10 mouse report: CSI M and three bytes (button, column, row, each + 32).
    if (pending_[start] == 'M') {
        if (n < start + 4) return Parse::need_more;
        const int code = static_cast<std::uint8_t>(pending_[start + 1]) - 32;
        const int col = static_cast<std::uint8_t>(pending_[start + 2]) - 32;
        const int row = static_cast<std::uint8_t>(pending_[start + 3]) - 32;
        consume(start + 4);
        // 0x63 keeps the two button bits, the motion bit (32) and the wheel bit (64) and leaves
        // out Shift, Alt and Ctrl (4, 8, 16). Code 3 is thus a release, also with a modifier held,
        // while 35, motion without a button, is not.
        mouse(code, col, row, (code & 0x63) == 3, out);
        return Parse::done;
    }

    // One of < = > ? right after the '[' marks a private sequence and is kept apart from the
    // parameters.
    const char marker = pending_[start] >= 0x3c && pending_[start] <= 0x3f ? pending_[start] : 0;
    const std::size_t params_from = marker != 0 ? start + 1 : start;
    bool intermediate = false;
    std::size_t i = params_from;
    for (; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(pending_[i]);
        // Limits how much a sequence without an end can pile up in pending_. i counts from the
        // first Esc, not from the parameters.
        if (i >= max_sequence) {
            // Over-long: drop what came so far and the rest up to its end.
            consume(i);
            skipping_ = true;
            return Parse::done;
        }
        // Elsewhere '$' is an intermediate byte with a final byte to follow, as in the mode report
        // Esc [ ? 1 ; 2 $ y. Ending there would leave the y to be typed.
        if (b == '$' && !intermediate && marker == 0) break;  // rxvt's Shift suffix
        if (b >= 0x40 && b <= 0x7e) break;
        if (b >= 0x30 && b <= 0x3f && !intermediate) continue;
        if (b >= 0x20 && b <= 0x2f) {
            intermediate = true;
            continue;
        }
        // A byte that cannot be part of a sequence: the sequence so far is
        // dropped and the byte is read as what it is.
        consume(i);
        return Parse::done;
    }
    // Nothing has been consumed yet, so the next feed scans the sequence again from its start.
    if (i == n) return Parse::need_more;

    const char final = pending_[i];
    // A copy, since consume changes pending_ before the parameters are read.
    const std::string params_text = pending_.substr(params_from, i - params_from);
    consume(i + 1);
    if (intermediate) return Parse::done;
    const Params p = parse_params(params_text);

    if (marker == '<') {
        // The SGR mouse report: Esc [ < 0 ; 5 ; 3 M is a left press at column 5, row 3, and a
        // small m at the end makes it the release. Its cells are 1-based already, with no 32 to
        // take off.
        if ((final == 'M' || final == 'm') && p.count >= 3) {
            mouse(p.get(0, 0), p.get(1, 1), p.get(2, 1), final == 'm', out);
        }
        return Parse::done;
    }
    // Sequences with the other markers, such as a terminal's answer to a query, are no keys.
    if (marker != 0) return Parse::done;

    Key key{};
    int mods = alt_mod;
    switch (final) {
        case '~':
            // Start of a bracketed paste: from the next byte on, parse_one hands everything to
            // parse_paste until the end mark.
            if (p.get(0, 0) == 200 && p.count == 1) {
                pasting_ = true;
                paste_.clear();
            } else if (p.get(0, 0) == 27 && p.count >= 3) {
                // xterm's form with the key's code in third place: Esc [ 27 ; 5 ; 9 ~ is code 9
                // with modifier parameter 5, which is Ctrl, and gives Ctrl-Tab.
                other_key(p.get(2, 0), modifier_bits(p.get(1, 1)) | alt_mod, out);
            } else if (tilde_key(p.get(0, 0), key, mods)) {
                push_key(key, mods | modifier_bits(p.get(1, 1)), out);
            }
            return Parse::done;
        case '$':
        case '^':
        case '@': {
            // rxvt: $ Shift, ^ Ctrl, @ Ctrl-Shift.
            mods |= final == '$' ? mod_shift : final == '^' ? mod_ctrl : mod_ctrl | mod_shift;
            if (tilde_key(p.get(0, 0), key, mods)) push_key(key, mods, out);
            return Parse::done;
        }
        case 'u':
            // Here the code comes first and the modifiers second. A missing modifier parameter
            // reads as 1, which stands for none.
            other_key(p.get(0, 0), modifier_bits(p.get(1, 1)) | alt_mod, out);
            return Parse::done;
        case 'Z':
            push_scan(alt ? scan_alt_tab : scan_shift_tab, out);
            return Parse::done;
        default:
            break;
    }
    if (letter_key(final, key)) {
        push_key(key, mods | modifier_bits(p.get(1, 1)), out);
    } else if (rxvt_arrow(final, key)) {
        // rxvt tells Shift from Ctrl on its arrows by the introducer: Shift after Esc [, Ctrl
        // after Esc O, as parse_ss3 has it.
        push_key(key, mods | mod_shift, out);
    }
    return Parse::done;
}

// Reads what follows Esc O: up to three digits for the modifiers, then one letter. start is the
// index after the 'O'.
KeyDecoder::Parse KeyDecoder::parse_ss3(std::size_t start, bool alt, std::deque<InputEvent>& out) {
    const std::size_t n = pending_.size();
    std::size_t i = start;
    while (i < n && i < start + 3 && pending_[i] >= '0' && pending_[i] <= '9')
        ++i;
    if (i == n) return Parse::need_more;
    const auto final = static_cast<std::uint8_t>(pending_[i]);
    if (final < 0x40 || final > 0x7e) {
        // Not a sequence after all: Esc O was Alt-O.
        if (alt) push_char(esc, out);
        push_scan(scan_alt_o, out);
        // Takes only the Esc and the O, so the bytes behind them are read anew: Esc O 5 and a
        // space give Alt-O, '5' and ' '.
        consume(start);
        return Parse::done;
    }
    int mods = alt ? mod_alt : 0;
    // In Esc O 5 P the modifier parameter 5 stands alone before the letter, so it is the first
    // parameter here, not the second as in a CSI sequence.
    if (i > start) mods |= modifier_bits(parse_params(pending_.substr(start, i - start)).get(0, 1));
    consume(i + 1);

    Key key{};
    if (letter_key(static_cast<char>(final), key)) {
        push_key(key, mods, out);
    } else if (rxvt_arrow(static_cast<char>(final), key)) {
        push_key(key, mods | mod_ctrl, out);
    } else if (final == 'M') {
        push_char(13, out);  // keypad Enter
    } else if (final >= 'j' && final <= 'y') {
        // The keypad's letters j to y run parallel to the 16 characters of the string: 'p' is 6
        // places after 'j' and gives '0'.
        push_char(static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j']), out);
    } else if (final == 'X') {
        push_char('=', out);
    }
    return Parse::done;
}

// start is 1 when an Esc came before the character, else 0. With alt the character is decoded just
// to find its end, so that none of its bytes is left over.
KeyDecoder::Parse KeyDecoder::parse_utf8(std::size_t start, bool alt, std::deque<InputEvent>& out) {
    const auto lead = static_cast<std::uint8_t>(pending_[start]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        cp = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        cp = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        consume(start + 1);  // not a lead byte: dropped
        return Parse::done;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Checked byte by byte, so a wrong byte is noticed even before the full length has
        // arrived.
        if (start + k >= pending_.size()) return Parse::need_more;
        const auto b = static_cast<std::uint8_t>(pending_[start + k]);
        // The second byte's range rules out over-long forms, surrogates and
        // values past U+10FFFF.
        std::uint8_t lo = 0x80;
        std::uint8_t hi = 0xbf;
        if (k == 1) {
            if (lead == 0xe0) lo = 0xa0;
            if (lead == 0xed) hi = 0x9f;
            if (lead == 0xf0) lo = 0x90;
            if (lead == 0xf4) hi = 0x8f;
        }
        if (b < lo || b > hi) {
            // After 0xc3 and 'A', only 0xc3 is dropped and the 'A' is still typed.
            consume(start + k);  // broken: dropped up to the byte that broke it
            return Parse::done;
        }
        // Each further byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac, the euro sign.
        cp = (cp << 6) | (b & 0x3fu);
    }
    consume(start + length);
    if (!alt) typed_character(cp, out);
    return Parse::done;
}

// Serves both report forms. code holds the button in its low two bits, plus 32 for motion, 64 for
// the wheel and 128 for extra buttons. left_ and right_ carry the held buttons from one report to
// the next, as a wheel report does not tell them.
void KeyDecoder::mouse(int code, int col, int row, bool release, std::deque<InputEvent>& out) {
    if (code < 0) return;
    col = col < 1 ? 1 : col;
    row = row < 1 ? 1 : row;
    const int button = code & 3;
    if ((code & 64) != 0 && (code & 128) == 0) {
        // The wheel: 64 is a turn up, 65 a turn down; sideways is ignored.
        if (button < 2)
            out.push_back(InputEvent::mouse(col, row, left_, right_, button == 0 ? -1 : 1,
                                            button == 0 ? MouseAction::wheel_up
                                                        : MouseAction::wheel_down));
        return;
    }
    MouseAction action = MouseAction::other;
    // Extra buttons skip this part and go out as other, with the held buttons unchanged.
    if ((code & 128) == 0) {
        if ((code & 32) != 0) {
            // Motion reports the button held (3: none).
            if (button == 3) {
                // Motion without a button also clears a button whose release never arrived.
                left_ = right_ = false;
            } else if (button == 0) {
                left_ = true;
            } else if (button == 2) {
                right_ = true;
            }
            action = MouseAction::move;
        } else if (release) {
            // The X10 form does not say which button went up and sends 3, which lets go of both;
            // the SGR form names the button.
            if (button == 0 || button == 3) left_ = false;
            if (button == 2 || button == 3) right_ = false;
            action = MouseAction::release;
        } else if (button == 0) {
            left_ = true;
            action = MouseAction::left_press;
        } else if (button == 2) {
            right_ = true;
            action = MouseAction::right_press;
        }
    }
    // Made after left_ and right_ are updated, since an event tells the buttons held after it.
    out.push_back(InputEvent::mouse(col, row, left_, right_, 0, action));
}

}  // namespace codec
