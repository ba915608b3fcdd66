/*
 * Drives the key decoder with raw terminal bytes and a made-up clock, and compares the events that
 * come out as short text. feed takes bytes with their arrival time, tick tells the decoder that
 * time has passed, and both append to a queue that the test owns. Tables of byte sequences for
 * three kinds of terminal run through two parameterized tests, once whole and once at each split
 * point. The remaining tests cover options, timing, pastes and reset.
 */
#include "codec/key_decoder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using codec::InputEvent;
using codec::KeyDecoder;

// Both wheel directions give the same letter because describe has already written the signed
// amount: up is "w-1/w" and down "w1/w". The default branch takes the remaining actions, such as
// the middle button's press, which the table expects as "m3,3,/o".
char action_letter(codec::MouseAction a) {
    using codec::MouseAction;
    switch (a) {
        case MouseAction::left_press:
            return 'p';
        case MouseAction::right_press:
            return 'r';
        case MouseAction::release:
            return 'u';
        case MouseAction::move:
            return 'v';
        case MouseAction::wheel_up:
        case MouseAction::wheel_down:
            return 'w';
        case MouseAction::double_click:
            return 'd';
        default:
            return 'o';
    }
}

// Events written as text: "c65" a character, "s59" 0 + scan code, "n8364"
// a typed character that CP437 lacks, "P[text]" a paste (its cells; "!n"
// after it names the first character of it that CP437 lacks),
// "m10,5,L/p" a mouse event (L/R buttons held, "w-1"/"w1" the wheel) and
// what it was: p a left press, r a right press, u a release, v a move, w
// the wheel, o another button.
std::string describe(const std::deque<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        // The space goes between events only, so an empty queue gives an empty string. Cases whose
        // bytes must produce nothing, such as Alt-!, are written as "" for that reason.
        if (!s.empty()) s += ' ';
        // The character is written as a number, so that control codes stay readable in a failure
        // message: Esc is c27. Extended keys show their scan code instead, so x is c120 but Alt-x
        // is s45.
        if (e.kind == InputEvent::Kind::key) {
            s += e.key.extended() ? "s" + std::to_string(e.key.scan)
                                  : "c" + std::to_string(e.key.ch);
        } else if (e.kind == InputEvent::Kind::unshowable) {
            s += "n" + std::to_string(static_cast<std::uint32_t>(e.character));
        } else if (e.kind == InputEvent::Kind::paste) {
            s += "P[" + e.text + "]";
            if (e.character != 0) s += "!" + std::to_string(static_cast<std::uint32_t>(e.character));
        } else {
            // L and R are the buttons held once the event has taken effect, while the letter after
            // the slash says what happened. A right press with the left button already down is
            // therefore LR/r, and a release of the left button shows no L.
            s += "m" + std::to_string(e.col) + "," + std::to_string(e.row) + ",";
            if (e.left) s += 'L';
            if (e.right) s += 'R';
            if (e.wheel != 0) s += "w" + std::to_string(e.wheel);
            s += '/';
            s += action_letter(e.action);
        }
    }
    return s;
}

// Feeds the bytes at once, then lets the input go quiet.
std::string decode(std::string_view bytes, KeyDecoder::Options options = {}) {
    KeyDecoder decoder(options);
    std::deque<InputEvent> out;
    decoder.feed(bytes, 1000, out);
    // Exactly esc_quiet_ms after the bytes is the first moment at which a lone Esc is decided.
    // Without this tick the input \x1b would leave the queue empty instead of giving c27.
    decoder.tick(1000 + KeyDecoder::esc_quiet_ms, out);
    return describe(out);
}

struct Case {
    const char* terminal;
    // A std::string rather than a C string, because Ctrl-Space is a single zero byte, which would
    // end a C string at length 0. In the tables a new literal starts where a hex digit follows a
    // byte escape: \x1b directly followed by 1 would be read as one longer escape.
    std::string bytes;
    const char* events;
    // GoogleTest finds this by argument-dependent lookup and prints the label in place of the
    // object's contents, which hold escape bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.terminal; }
};

// Real byte sequences of xterm and tmux (tmux sends xterm's forms).
const std::vector<Case> xterm_cases = {
    // Function keys, plain, Shift, Ctrl, Alt.
    {"F1", "\x1bOP", "s59"},
    {"F2", "\x1bOQ", "s60"},
    {"F3", "\x1bOR", "s61"},
    {"F4", "\x1bOS", "s62"},
    {"F5", "\x1b[15~", "s63"},
    {"F6", "\x1b[17~", "s64"},
    {"F7", "\x1b[18~", "s65"},
    {"F8", "\x1b[19~", "s66"},
    {"F9", "\x1b[20~", "s67"},
    {"F10", "\x1b[21~", "s68"},
    {"F11", "\x1b[23~", "s133"},
    {"F12", "\x1b[24~", "s134"},
    {"Shift-F1", "\x1b[1;2P", "s84"},
    {"Shift-F2", "\x1b[1;2Q", "s85"},
    {"Shift-F3", "\x1b[1;2R", "s86"},
    {"Shift-F4", "\x1b[1;2S", "s87"},
    {"Shift-F5", "\x1b[15;2~", "s88"},
    {"Shift-F6", "\x1b[17;2~", "s89"},
    {"Shift-F7", "\x1b[18;2~", "s90"},
    {"Shift-F8", "\x1b[19;2~", "s91"},
    {"Shift-F9", "\x1b[20;2~", "s92"},
    {"Shift-F10", "\x1b[21;2~", "s93"},
    {"Shift-F11", "\x1b[23;2~", "s135"},
    {"Shift-F12", "\x1b[24;2~", "s136"},
    {"Ctrl-F1", "\x1b[1;5P", "s94"},
    {"Ctrl-F2", "\x1b[1;5Q", "s95"},
    {"Ctrl-F3", "\x1b[1;5R", "s96"},
    {"Ctrl-F4", "\x1b[1;5S", "s97"},
    {"Ctrl-F5", "\x1b[15;5~", "s98"},
    {"Ctrl-F6", "\x1b[17;5~", "s99"},
    {"Ctrl-F7", "\x1b[18;5~", "s100"},
    {"Ctrl-F8", "\x1b[19;5~", "s101"},
    {"Ctrl-F9", "\x1b[20;5~", "s102"},
    {"Ctrl-F10", "\x1b[21;5~", "s103"},
    {"Ctrl-F11", "\x1b[23;5~", "s137"},
    {"Ctrl-F12", "\x1b[24;5~", "s138"},
    {"Alt-F1", "\x1b[1;3P", "s104"},
    {"Alt-F2", "\x1b[1;3Q", "s105"},
    {"Alt-F3", "\x1b[1;3R", "s106"},
    {"Alt-F4", "\x1b[1;3S", "s107"},
    {"Alt-F5", "\x1b[15;3~", "s108"},
    {"Alt-F6", "\x1b[17;3~", "s109"},
    {"Alt-F7", "\x1b[18;3~", "s110"},
    {"Alt-F8", "\x1b[19;3~", "s111"},
    {"Alt-F9", "\x1b[20;3~", "s112"},
    {"Alt-F10", "\x1b[21;3~", "s113"},
    {"Alt-F11", "\x1b[23;3~", "s139"},
    {"Alt-F12", "\x1b[24;3~", "s140"},
    // Cursor and editing keys, in normal and application cursor mode.
    {"Home", "\x1b[H", "s71"},
    {"Home (app)", "\x1bOH", "s71"},
    {"Home (tmux)", "\x1b[1~", "s71"},
    {"Up", "\x1b[A", "s72"},
    {"Up (app)", "\x1bOA", "s72"},
    {"PgUp", "\x1b[5~", "s73"},
    {"Left", "\x1b[D", "s75"},
    {"Left (app)", "\x1bOD", "s75"},
    {"keypad 5", "\x1b[E", "s76"},
    {"keypad 5 (app)", "\x1bOE", "s76"},
    {"Right", "\x1b[C", "s77"},
    {"End", "\x1b[F", "s79"},
    {"End (app)", "\x1bOF", "s79"},
    {"End (tmux)", "\x1b[4~", "s79"},
    {"Down", "\x1b[B", "s80"},
    {"Down (app)", "\x1bOB", "s80"},
    {"PgDn", "\x1b[6~", "s81"},
    {"Ins", "\x1b[2~", "s82"},
    {"Del", "\x1b[3~", "s83"},
    {"Shift-Home", "\x1b[1;2H", "s71"},
    {"Shift-Up", "\x1b[1;2A", "s72"},
    {"Shift-PgUp", "\x1b[5;2~", "s73"},
    {"Shift-Left", "\x1b[1;2D", "s75"},
    {"Shift-Right", "\x1b[1;2C", "s77"},
    {"Shift-End", "\x1b[1;2F", "s79"},
    {"Shift-Down", "\x1b[1;2B", "s80"},
    {"Shift-PgDn", "\x1b[6;2~", "s81"},
    {"Shift-Ins", "\x1b[2;2~", "s82"},
    {"Shift-Del", "\x1b[3;2~", "s83"},
    {"Ctrl-Home", "\x1b[1;5H", "s119"},
    {"Ctrl-Up", "\x1b[1;5A", "s141"},
    {"Ctrl-PgUp", "\x1b[5;5~", "s132"},
    {"Ctrl-Left", "\x1b[1;5D", "s115"},
    {"Ctrl-keypad 5", "\x1b[1;5E", "s143"},
    {"Ctrl-Right", "\x1b[1;5C", "s116"},
    {"Ctrl-End", "\x1b[1;5F", "s117"},
    {"Ctrl-Down", "\x1b[1;5B", "s145"},
    {"Ctrl-PgDn", "\x1b[6;5~", "s118"},
    {"Ctrl-Ins", "\x1b[2;5~", "s146"},
    {"Ctrl-Del", "\x1b[3;5~", "s147"},
    {"Alt-Home", "\x1b[1;3H", "s151"},
    {"Alt-Up", "\x1b[1;3A", "s152"},
    {"Alt-PgUp", "\x1b[5;3~", "s153"},
    {"Alt-Left", "\x1b[1;3D", "s155"},
    {"Alt-Right", "\x1b[1;3C", "s157"},
    {"Alt-End", "\x1b[1;3F", "s159"},
    {"Alt-Down", "\x1b[1;3B", "s160"},
    {"Alt-PgDn", "\x1b[6;3~", "s161"},
    {"Alt-Ins", "\x1b[2;3~", "s162"},
    {"Alt-Del", "\x1b[3;3~", "s163"},
    {"Alt-keypad 5 (the PC has none)", "\x1b[1;3E", ""},
    // Combinations: Alt wins over Ctrl, Ctrl over Shift; Meta is Alt.
    {"Ctrl-Shift-Up", "\x1b[1;6A", "s141"},
    {"Ctrl-Shift-F5", "\x1b[15;6~", "s98"},
    {"Alt-Shift-Left", "\x1b[1;4D", "s155"},
    {"Ctrl-Alt-F1", "\x1b[1;7P", "s104"},
    {"Ctrl-Alt-Shift-Del", "\x1b[3;8~", "s163"},
    {"Meta-Up", "\x1b[1;9A", "s152"},
    // Tab, Enter, Backspace, Esc with modifiers.
    {"Shift-Tab", "\x1b[Z", "s15"},
    {"Ctrl-Tab", "\x1b[27;5;9~", "s148"},
    {"Ctrl-Tab (CSI u)", "\x1b[9;5u", "s148"},
    {"Alt-Tab", "\x1b\t", "s165"},
    {"Alt-Backspace", "\x1b\x7f", "s14"},
    {"Alt-Enter", "\x1b\r", "s28"},
    {"Alt-Esc", "\x1b[27;3;27~", "s1"},
    {"Ctrl-Enter", "\x1b[27;5;13~", "c10"},
    {"Alt-a (modifyOtherKeys)", "\x1b[27;3;97~", "s30"},
    {"Ctrl-a (CSI u)", "\x1b[97;5u", "c1"},
    {"Enter", "\r", "c13"},
    {"Tab", "\t", "c9"},
    {"Esc, quiet", "\x1b", "c27"},
    {"Esc Esc: two presses", "\x1b\x1b", "c27 c27"},
    {"Esc Esc x: Esc, then Alt-x", "\x1b\x1bx", "c27 s45"},
    {"keypad Enter (app)", "\x1bOM", "c13"},
    {"keypad * (app)", "\x1bOj", "c42"},
    {"keypad 7 (app)", "\x1bOw", "c55"},
    // Alt with a digit is that function key (0 is F10), for terminals
    // without function keys or that keep them for themselves.
    {"Alt-1: F1",
     "\x1b"
     "1",
     "s59"},
    {"Alt-2: F2",
     "\x1b"
     "2",
     "s60"},
    {"Alt-5: F5",
     "\x1b"
     "5",
     "s63"},
    {"Alt-9: F9",
     "\x1b"
     "9",
     "s67"},
    {"Alt-0: F10",
     "\x1b"
     "0",
     "s68"},
    {"Alt-1 (modifyOtherKeys): F1", "\x1b[27;3;49~", "s59"},
    {"Alt-0 (CSI u): F10", "\x1b[48;3u", "s68"},
    {"Alt--", "\x1b-", "s130"},
    {"Alt-=", "\x1b=", "s131"},
    {"Alt-Shift-A",
     "\x1b"
     "A",
     "s30"},
    {"Ctrl-Alt-D", "\x1b\x04", "s32"},
    {"Alt-! (no PC code)", "\x1b!", ""},
    {"Alt-[, quiet", "\x1b[", "s26"},
    {"Alt-O, quiet", "\x1bO", "s24"},
    // Control characters and Ctrl-Space.
    {"Ctrl-A", "\x01", "c1"},
    {"Ctrl-C", "\x03", "c3"},
    {"Ctrl-O", "\x0f", "c15"},
    {"Ctrl-Q", "\x11", "c17"},
    {"Ctrl-S", "\x13", "c19"},
    {"Ctrl-V", "\x16", "c22"},
    {"Ctrl-Z", "\x1a", "c26"},
    {"Ctrl-\\", "\x1c", "c28"},
    {"Ctrl-J", "\n", "c10"},
    {"Ctrl-Space", std::string(1, '\0'), "s3"},
    // Text.
    {"letters", "aZ 9~", "c97 c90 c32 c57 c126"},
    {"e acute", "\xc3\xa9", "c130"},
    {"u umlaut", "\xc3\xbc", "c129"},
    {"pound", "\xc2\xa3", "c156"},
    {"light shade", "\xe2\x96\x91", "c176"},
    {"check mark", "\xe2\x88\x9a", "c251"},
    {"no-break space", "\xc2\xa0", "c255"},
    // A character that CP437 lacks is told, not dropped.
    {"euro: not in CP437", "\xe2\x82\xac", "n8364"},
    {"em dash: not in CP437", "\xe2\x80\x94", "n8212"},
    {"s acute: not in CP437", "\xc5\x9b", "n347"},
    {"smiley: a key code, not typed", "\xe2\x98\xba", "n9786"},
    {"4-byte UTF-8",
     "\xf0\x9f\x98\x80"
     "a",
     "n128512 c97"},
    {"over-long UTF-8 dropped",
     "\xc0\xa0"
     "a",
     "c97"},
    {"lone continuation byte",
     "\x80"
     "a",
     "c97"},
    {"broken UTF-8",
     "\xc3"
     "a",
     "c97"},
    {"surrogate dropped",
     "\xed\xa0\x80"
     "b",
     "c98"},
    {"Alt with a non-ASCII character", "\x1b\xc3\xa9", ""},
    // SGR mouse: press, motion, release, wheel; the buttons held are kept.
    {"left press", "\x1b[<0;10;5M", "m10,5,L/p"},
    {"left press and release", "\x1b[<0;10;5M\x1b[<0;11;5m", "m10,5,L/p m11,5,/u"},
    {"right press", "\x1b[<2;80;25M", "m80,25,R/r"},
    {"motion, no button", "\x1b[<35;12;7M", "m12,7,/v"},
    {"motion with left held", "\x1b[<32;12;7M", "m12,7,L/v"},
    {"both buttons", "\x1b[<0;1;1M\x1b[<2;1;1M", "m1,1,L/p m1,1,LR/r"},
    {"wheel up", "\x1b[<64;40;13M", "m40,13,w-1/w"},
    {"wheel down", "\x1b[<65;40;13M", "m40,13,w1/w"},
    {"wheel sideways ignored", "\x1b[<66;40;13M", ""},
    {"middle button: position only", "\x1b[<1;3;3M", "m3,3,/o"},
    {"Shift-left press", "\x1b[<4;3;3M", "m3,3,L/p"},
    {"X10 mouse", "\x1b[M !!", "m1,1,L/p"},
    {"X10 release", "\x1b[M#!!", "m1,1,/u"},
    // Unknown sequences are swallowed whole.
    {"device attributes",
     "\x1b[?1;2c"
     "a",
     "c97"},
    // Bracketed paste: the text as one event, in CP437 cells, its line
    // ends (CR, LF, CR LF) each one CR, tabs kept, sequences not read.
    {"paste", "\x1b[200~x\x1b[201~", "P[x]"},
    {"paste with line ends and a tab",
     "\x1b[200~a\r\nb\nc\rd\te\xc3\xa9\x1b[A\x1b[201~"
     "z",
     "P[a\rb\rc\rd\te\x82\x1b[A] c122"},
    {"paste with a character CP437 lacks",
     "\x1b[200~a\xe2\x82\xac"
     "b\xe2\x80\x94\x1b[201~",
     "P[a\xfe"
     "b\xfe]!8364"},
    {"empty paste", "\x1b[200~\x1b[201~", "P[]"},
    {"focus in",
     "\x1b[I"
     "b",
     "c98"},
    {"unknown tilde",
     "\x1b[99~"
     "a",
     "c97"},
    {"intermediate byte",
     "\x1b[1 q"
     "a",
     "c97"},
    {"DECRQM reply",
     "\x1b[?1;2$y"
     "a",
     "c97"},
    {"over-long", "\x1b[" + std::string(200, '1') + "~x", "c120"},
    {"broken by a control", "\x1b[1\x01", "c1"},
    {"broken by Esc", "\x1b[1;\x1b[A", "s72"},
    {"unknown SS3",
     "\x1bOz"
     "a",
     "c97"},
};

// The Linux console.
const std::vector<Case> linux_cases = {
    {"F1", "\x1b[[A", "s59"},
    {"F2", "\x1b[[B", "s60"},
    {"F3", "\x1b[[C", "s61"},
    {"F4", "\x1b[[D", "s62"},
    {"F5", "\x1b[[E", "s63"},
    {"F6", "\x1b[17~", "s64"},
    {"F11", "\x1b[23~", "s133"},
    {"F12", "\x1b[24~", "s134"},
    {"Shift-F3 (F13)", "\x1b[25~", "s86"},
    {"Shift-F4 (F14)", "\x1b[26~", "s87"},
    {"Shift-F5 (F15)", "\x1b[28~", "s88"},
    {"Shift-F6 (F16)", "\x1b[29~", "s89"},
    {"Shift-F7 (F17)", "\x1b[31~", "s90"},
    {"Shift-F8 (F18)", "\x1b[32~", "s91"},
    {"Shift-F9 (F19)", "\x1b[33~", "s92"},
    {"Shift-F10 (F20)", "\x1b[34~", "s93"},
    {"Home", "\x1b[1~", "s71"},
    {"Ins", "\x1b[2~", "s82"},
    {"Del", "\x1b[3~", "s83"},
    {"End", "\x1b[4~", "s79"},
    {"PgUp", "\x1b[5~", "s73"},
    {"PgDn", "\x1b[6~", "s81"},
    {"keypad 5", "\x1b[G", "s76"},
    {"Alt-x", "\x1bx", "s45"},
    {"Alt-F1", "\x1b\x1b[[A", "s104"},
};

// rxvt.
const std::vector<Case> rxvt_cases = {
    {"F1", "\x1b[11~", "s59"},
    {"F4", "\x1b[14~", "s62"},
    {"Home", "\x1b[7~", "s71"},
    {"End", "\x1b[8~", "s79"},
    {"Shift-F5", "\x1b[15$", "s88"},
    {"Ctrl-F5", "\x1b[15^", "s98"},
    {"Ctrl-Shift-Del", "\x1b[3@", "s147"},
    {"Shift-F11", "\x1b[23$", "s135"},
    {"Shift-Up", "\x1b[a", "s72"},
    {"Shift-Left", "\x1b[d", "s75"},
    {"Ctrl-Up", "\x1bOa", "s141"},
    {"Ctrl-Right", "\x1bOc", "s116"},
    {"Alt-Up", "\x1b\x1b[A", "s152"},
    {"Alt-PgDn", "\x1b\x1b[6~", "s161"},
};

class DecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderTable, DecodesTheBytes) {
    EXPECT_EQ(decode(GetParam().bytes), GetParam().events);
}

// A sequence split anywhere across two reads decodes the same.
TEST_P(DecoderTable, DecodesTheBytesSplitAcrossReads) {
    const std::string& bytes = GetParam().bytes;
    // Both parts hold at least one byte: \x1b[A is cut after 1 and after 2 bytes. A one-byte case
    // has no cut, and the loop does nothing.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        KeyDecoder decoder;
        std::deque<InputEvent> out;
        decoder.feed(std::string_view(bytes).substr(0, cut), 1000, out);
        // The 3 ms gap has to stay below esc_quiet_ms. Otherwise a cut right after the Esc of
        // Alt-x would give c27 c120 instead of s45, as the gap test below shows.
        decoder.feed(std::string_view(bytes).substr(cut), 1003, out);
        decoder.tick(1003 + KeyDecoder::esc_quiet_ms, out);
        EXPECT_EQ(describe(out), GetParam().events) << "cut after " << cut << " bytes";
    }
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique
// within an instantiation. Replacing the rest can make two labels alike: "Alt--" and "Alt-=" both
// become Alt__. The index at the end keeps them apart.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.terminal; *p != '\0'; ++p) {
        const char c = *p;
        name +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return name + "_" + std::to_string(info.index);
}

// All three tables run on the same default options: the decoder is not told which terminal it
// serves. The byte forms must therefore not clash across tables: \x1b[A is Up but \x1b[[A is F1,
// and \x1b[D is Left but \x1b[d is Shift-Left.
INSTANTIATE_TEST_SUITE_P(Xterm, DecoderTable, ::testing::ValuesIn(xterm_cases), case_name);
INSTANTIATE_TEST_SUITE_P(LinuxConsole, DecoderTable, ::testing::ValuesIn(linux_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Rxvt, DecoderTable, ::testing::ValuesIn(rxvt_cases), case_name);

TEST(KeyDecoder, AltLettersHaveThePcScanCodes) {
    // The two lists run side by side, one scan code per letter, in keyboard row order. The rows
    // give the runs 16 to 25, 30 to 38 and 44 to 50, that is 10 + 9 + 7 = 26 codes. At index 10, a
    // pairs with 30, so Alt-a must give s30.
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    const std::vector<int> scans = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                    33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // The Esc is made a std::string first because adding a char to a string literal would move
        // a pointer, not append.
        EXPECT_EQ(decode(std::string("\x1b") + letters[i]), "s" + std::to_string(scans[i]))
            << "Alt-" << letters[i];
    }
}

TEST(KeyDecoder, BackspaceFollowsTheEraseCharacter) {
    // With erase set to 8 or 127, that character counts as Backspace, c8, and the other of the two
    // comes out as c127. So 0x7f is c8 with erase 127 but c127 with erase 8. After an Esc the
    // erase character becomes Alt-Backspace, s14.
    struct {
        std::uint8_t erase;
        const char* bytes;
        const char* events;
    } const cases[] = {
        {127, "\x7f", "c8"},    {127, "\x08", "c127"},     {8, "\x08", "c8"}, {8, "\x7f", "c127"},
        {8, "\x1b\x08", "s14"}, {21, "\x08\x7f", "c8 c8"},  // an unusual erase character: both are
                                                            // Backspace
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes, {c.erase, true}), c.events) << "erase " << int(c.erase);
    }
}

TEST(KeyDecoder, Latin1WhenTheTerminalIsNotUtf8) {
    // Each byte is a character by itself: 0xe9 is e acute, c130, although in UTF-8 it would open a
    // three-byte sequence. 0xa3 gives c156 and 0xa0 gives c255, while 0x85, a control code in
    // Latin-1, gives no event.
    EXPECT_EQ(decode("\xe9\xa3\xa0\x85", {127, false}), "c130 c156 c255");
    EXPECT_EQ(decode("\xa4", {127, false}), "n164") << "the currency sign: not in CP437";
    EXPECT_EQ(decode("\x1b[200~\xe9\r\n\xa4\x1b[201~", {127, false}), "P[\x82\r\xfe]!164");
}

// A paste is one event however slowly its parts arrive: the quiet that
// decides a lone Esc does not end it.
TEST(KeyDecoder, APasteWaitsForItsEndAcrossQuietTimes) {
    KeyDecoder decoder;
    std::deque<InputEvent> out;
    // The Esc at the end could begin the end marker \x1b[201~, so it cannot yet be counted as
    // text. Unlike a lone Esc outside a paste, it sets no deadline, and the tick a second later
    // must not turn it into a key.
    decoder.feed("\x1b[200~first\x1b", 0, out);
    EXPECT_FALSE(decoder.deadline().has_value());
    decoder.tick(1000, out);
    decoder.feed("[", 1000, out);
    decoder.tick(2000, out);
    // The A after the held \x1b[ rules out the end marker, so these bytes belong to the text and
    // are not read as the Up key. The last four bytes here, \x1b[20, again match the start of the
    // marker and must be held through the next tick.
    decoder.feed("A line\r\x1b[20", 2000, out);
    decoder.tick(3000, out);
    EXPECT_TRUE(out.empty());
    decoder.feed("1~x", 3000, out);
    EXPECT_EQ(describe(out), "P[first\x1b[A line\r] c120");
}

TEST(KeyDecoder, LoneEscWaitsForTheQuiet) {
    KeyDecoder decoder;
    std::deque<InputEvent> out;
    decoder.feed("\x1b", 100, out);
    // The deadline is a point on the clock passed to feed, not a length of time. One millisecond
    // earlier a tick changes nothing, while a tick at the deadline itself decides.
    EXPECT_EQ(decoder.deadline(), 100 + KeyDecoder::esc_quiet_ms);
    decoder.tick(100 + KeyDecoder::esc_quiet_ms - 1, out);
    EXPECT_TRUE(out.empty());
    decoder.tick(100 + KeyDecoder::esc_quiet_ms, out);
    EXPECT_EQ(describe(out), "c27");
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, EscThenALetterIsAltOnlyWithinTheQuietTime) {
    struct {
        int gap_ms;
        const char* events;
    } const cases[] = {{0, "s45"},
                       {KeyDecoder::esc_quiet_ms - 1, "s45"},
                       {KeyDecoder::esc_quiet_ms, "c27 c120"},
                       {200, "c27 c120"}};
    for (const auto& c : cases) {
        KeyDecoder decoder;
        std::deque<InputEvent> out;
        decoder.feed("\x1b", 500, out);
        // No tick comes between the reads, so feed itself has to compare its time with that of the
        // waiting Esc. A gap of exactly esc_quiet_ms already counts as quiet: the Esc goes out as
        // c27, and x follows as c120.
        decoder.feed("x", 500 + c.gap_ms, out);
        EXPECT_EQ(describe(out), c.events) << "gap " << c.gap_ms << " ms";
    }
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterTheQuiet) {
    KeyDecoder decoder;
    std::deque<InputEvent> out;
    decoder.feed("\x1b[1;5", 0, out);
    // The sequence lacks its final byte, and the quiet drops it without an event. If it were kept,
    // the A would complete \x1b[1;5A, which is Ctrl-Up, s141, instead of being the plain letter
    // c65.
    decoder.tick(KeyDecoder::esc_quiet_ms, out);
    decoder.feed("A", 100, out);
    EXPECT_EQ(describe(out), "c65");
}

TEST(KeyDecoder, ResetForgetsPendingBytesAndButtons) {
    KeyDecoder decoder;
    std::deque<InputEvent> out;
    // The first sequence is a whole left press, which marks the button as held; the second stops
    // after its semicolon and stays pending. Both kinds of state must be gone after reset.
    decoder.feed("\x1b[<0;5;5M\x1b[1;", 0, out);
    decoder.reset();
    EXPECT_FALSE(decoder.deadline().has_value());
    out.clear();
    // The A must come out as a letter and not end the dropped sequence, and the motion must show
    // no L.
    decoder.feed("A\x1b[<35;6;6M", 1, out);
    EXPECT_EQ(describe(out), "c65 m6,6,/v");
}

TEST(KeyDecoder, EventsCarryTheTimeTheyArrived) {
    KeyDecoder decoder;
    std::deque<InputEvent> out;
    decoder.feed("a\x1b[<0;3;4M", 500, out);
    decoder.feed("\x1b", 700, out);
    decoder.tick(700 + KeyDecoder::esc_quiet_ms, out);  // the lone Esc, decided by the quiet
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].at_ms, 500);
    EXPECT_EQ(out[1].at_ms, 500);
    // The event carries the time of the tick that decided it, not 700, when the byte came in.
    EXPECT_EQ(out[2].at_ms, 700 + KeyDecoder::esc_quiet_ms);
}

TEST(KeyDecoder, ByteByByteMatchesAllAtOnce) {
    const std::string stream =
        "ab\x1b[1;5A\x1b[<0;3;4M\x1b[<0;3;4m\xc3\xa9\x1bOP\x1b[15;2~\x1b[[A\x1b[99;9;9~z";
    KeyDecoder decoder;
    std::deque<InputEvent> out;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // The byte's index serves as its time, which puts neighbours 1 ms apart and so keeps each
        // sequence within the quiet time.
        decoder.feed(std::string_view(stream).substr(i, 1), static_cast<std::int64_t>(i), out);
    }
    decoder.tick(10000, out);
    // The expected text comes from decode, so this checks that one-byte reads agree with a single
    // read; the meaning of the sequences is pinned by the tables.
    EXPECT_EQ(describe(out), decode(stream));
}

}  // namespace
