/*
 * Checks how scripted keyboard and mouse events become the one-byte codes that the screen code
 * works with, and how long a timed wait lasts. A test queues its events on the scripted terminal
 * first and then calls a reader, which takes them in order. Many tests end the queue with a plain
 * character: when that character comes back, the events before it gave nothing. extended_key and
 * pointer_event describe the latest read, so they are checked before the next one. Delays run on
 * the clock behind platform::now_ms, which lets the waits be compared exactly.
 */
#include "screen/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.hpp"
#include "screen/prepare_display.hpp"
#include "screen/primitives.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"

namespace {

using velkor_test::HeadlessTest;
using namespace screen;
using codec::PcKey;

// A PcKey with character 0 is an extended key known by its scan code alone. The Alt letters
// sampled here come out as scan code plus 128, for example 30 + 128 = 158, while scan 140 breaks
// that pattern and gives 146.
TEST(KeyCodeTest, ExtendedKeysMapByScanCode) {
    struct Case {
        std::uint8_t scan;
        int code;  // -1: dropped
    };
    const Case cases[] = {
        {59, key::f1},
        {68, key::f10},
        {15, key::shift_tab},
        {32, key::alt_d},
        {33, key::alt_f},
        {48, key::alt_b},
        {71, key::home},
        {72, key::up},
        {73, key::pgup},
        {75, key::left},
        {77, key::right},
        {79, key::end},
        {80, key::down},
        {81, key::pgdn},
        {82, key::ins},
        {83, key::del},
        {118, key::ctrl_pgdn},
        {127, 255},
        {132, key::ctrl_pgup},
        {133, key::f11},
        {134, key::f12},
        {140, 146},
        {16, 144},
        {25, 153},
        {30, 158},
        {38, 166},
        {44, 172},
        {50, 178},
        // Not mapped: Alt-Esc, Alt-Backspace, Alt-Enter, Alt-[ and ], Alt-;, keypad 5,
        // Ctrl-Up and the rest above 140.
        {1, -1},
        {14, -1},
        {28, -1},
        {26, -1},
        {27, -1},
        {39, -1},
        {43, -1},
        {51, -1},
        {76, -1},
        {74, -1},
        {78, -1},
        {141, -1},
        {160, -1},
        {0, -1},
    };
    for (const Case& c : cases) {
        const auto code = key_code(PcKey{0, c.scan});
        if (c.code < 0) {
            EXPECT_FALSE(code.has_value()) << int(c.scan);
        } else {
            // This has to stop the test when there is no code, because the next line dereferences
            // the optional.
            ASSERT_TRUE(code.has_value()) << int(c.scan);
            EXPECT_EQ(*code, c.code) << int(c.scan);
            // Codes 143 to 146 stand for two keys each; the lower scan code wins.
            if (c.scan < 137) {
                // The way back must give the same scan code: 16 gives 144, and 144 gives 16 again.
                // Scan 140 is left out, since its code 146 leads back to the lower of its two
                // keys.
                EXPECT_EQ(pc_key_for_extended(*code), (PcKey{0, c.scan})) << int(c.scan);
            }
        }
    }
    // A character other than 0 is its own code, whatever the scan code says: scan 30 alone would
    // give 158, but with 'a' beside it the result is 'a'.
    EXPECT_EQ(key_code(PcKey{'a', 30}), 'a');
    EXPECT_EQ(key_code(PcKey{203, 0}), 203);
}

class ReadKeyTest : public HeadlessTest {
  protected:
    // The terminal gets its mouse before the display is prepared, so prepare_display already meets
    // a terminal that has one.
    void with_mouse() {
        term().set_mouse(true);
        prepare_display();
    }
};

// A code above 127 can be a character such as 203 or an extended key, so the value alone does not
// tell them apart. The flag does, and each read sets it anew.
TEST_F(ReadKeyTest, CharactersAndExtendedKeysSetTheFlag) {
    prepare_display();
    term().push_char(203);
    term().push_scan(75);
    EXPECT_EQ(read_key(), 203);
    EXPECT_FALSE(extended_key());
    EXPECT_EQ(read_key(), key::left);
    EXPECT_TRUE(extended_key());
}

TEST_F(ReadKeyTest, AnUnmappedKeyIsDroppedAndReadingGoesOn) {
    with_mouse();
    term().push_scan(28);       // Alt-Enter
    term().push_mouse(40, 20);  // ignored until a key has been accepted
    term().push_scan(59);
    EXPECT_EQ(read_key(), key::f1);
    // Nothing is left in the queue, so the one call went past the unmapped key and the mouse
    // report before it returned F1.
    EXPECT_EQ(term().scripted_left(), 0u);
}

TEST_F(ReadKeyTest, WithoutAMouseOnlyTheKeyboardCounts) {
    prepare_display();
    term().push_mouse(10, 10, true);
    term().push_char('x');
    EXPECT_EQ(read_key(), 'x');
}

// The first report is taken as the centre cell, and later ones count by their distance from it.
// Three rows down is 13 + 3 = 16, outside 12..15, and gives mouse_down; two rows down is 15 and
// gives nothing. Rows are judged before columns: (5, 5) gives down, not right, while (-5, 2) stays
// within the rows and so gives left.
TEST_F(ReadKeyTest, PointerMovementBeyondTheDeadZone) {
    struct Case {
        int dx, dy;
        int code;  // 0: nothing reported for this move
    };
    // Moves from the centre cell (40, 13): rows 12..15 and columns 39..42 report nothing.
    const Case cases[] = {
        {0, 3, key::mouse_down},
        {0, 2, 0},
        {0, -1, 0},
        {0, -2, key::mouse_up},
        {3, 0, key::mouse_right},
        {2, 0, 0},
        {-1, 0, 0},
        {-2, 0, key::mouse_left},
        {5, 5, key::mouse_down},
        {5, -5, key::mouse_up},
        {-5, 2, key::mouse_left},
    };
    for (const Case& c : cases) {
        // Each case needs an empty queue and a new reference cell. When a move is reported, the
        // 'k' behind it stays unread and would otherwise answer the next case.
        SetUp();
        with_mouse();
        term().push_mouse(20, 10);  // the pointer's first report: the reference
        term().push_mouse(20 + c.dx, 10 + c.dy);
        term().push_char('k');
        // With no code for the move, the same call reads on and returns the 'k' queued behind it.
        const int expected = c.code != 0 ? c.code : 'k';
        EXPECT_EQ(read_key(), expected) << c.dx << "," << c.dy;
        if (c.code != 0) {
            EXPECT_TRUE(extended_key());
        }
    }
}

// Distance adds up within one call: row 10 is the reference and counts as 13, row 9 counts as 12
// and is still inside, row 8 counts as 11 and gives mouse_up.
TEST_F(ReadKeyTest, OneRowUpReportsNothingUntilASecondRowUp) {
    with_mouse();
    term().push_mouse(30, 10);
    term().push_mouse(30, 9);
    term().push_mouse(30, 8);
    EXPECT_EQ(read_key(), key::mouse_up);
    // Each call starts again from the centre cell.
    term().push_mouse(30, 7);
    term().push_char('z');
    // Had the second call kept the old reference, row 7 would count as 10 and give mouse_up.
    // Getting 'z' shows that the count began anew.
    EXPECT_EQ(read_key(), 'z');
}

// A press gives its code once the button is up again. The third pair of reports holds both buttons
// down together and gives no code, so the third read gets 'q'.
TEST_F(ReadKeyTest, ButtonsWaitForReleaseAndBothCountAsNone) {
    with_mouse();
    // After the cell, the arguments of push_mouse are the left button, the right button, the wheel
    // and the delay in milliseconds.
    term().push_mouse(40, 13);
    term().push_mouse(40, 13, true);
    term().push_mouse(40, 13, false);
    term().push_mouse(40, 13, false, true);
    term().push_mouse(40, 13, false, false);
    term().push_mouse(40, 13, true, true);
    term().push_mouse(40, 13, false, false);
    term().push_char('q');
    EXPECT_EQ(read_key(), key::mouse_left_button);
    EXPECT_EQ(read_key(), key::mouse_right_button);
    EXPECT_EQ(read_key(), 'q');
}

// The press comes with a jump from row 13 to row 19, which is past the dead zone. The movement
// code wins, and the click is not reported in its place.
TEST_F(ReadKeyTest, MovementReplacesAButtonOfTheSamePass) {
    with_mouse();
    term().push_mouse(40, 13);
    term().push_mouse(40, 19, true);
    term().push_mouse(40, 19, false);
    EXPECT_EQ(read_key(), key::mouse_down);
}

TEST_F(ReadKeyTest, WheelTurns) {
    with_mouse();
    term().push_mouse(40, 13, false, false, -1);
    term().push_mouse(40, 13, false, false, 1);
    EXPECT_EQ(read_key(), key::mouse_up);
    EXPECT_EQ(read_key(), key::mouse_down);
}

// read_key gives one code for the whole double click: the press that follows after 100 ms yields
// nothing, and the next read goes on to 'q'.
TEST_F(ReadKeyTest, TheSecondPressOfADoubleClickIsNoPressOfItsOwn) {
    with_mouse();
    term().push_mouse(40, 13);
    term().push_mouse(40, 13, true);
    term().push_mouse(40, 13, false);
    term().push_mouse(40, 13, true, false, 0, 100);
    term().push_mouse(40, 13, false);
    term().push_char('q');
    EXPECT_EQ(read_key(), key::mouse_left_button);
    EXPECT_EQ(read_key(), 'q');
}

// The pointing reading: what each mouse report gives, in a row of reports.
TEST_F(ReadKeyTest, PointingGivesTheCellAndTheKindOfEachMouseAction) {
    struct Step {
        const char* what;
        int col, row;
        bool left, right;
        int wheel;
        std::int64_t delay_ms;
        int code;  // 0: nothing is given for this report
        MouseKind kind;
        bool left_held;
    };
    using K = MouseKind;
    // The rows form one sequence, because position, buttons and click time carry over from row to
    // row; moving or removing one changes what later rows expect. Here a move of a single cell
    // counts, with no dead zone. A press 400 ms after the last is a double click, which uses up
    // the pair, so the third press is a plain left press again although only 100 ms have passed.
    const Step steps[] = {
        {"first report: up from the centre", 25, 10, false, false, 0, 0, key::mouse_up, K::move,
         false},
        {"the same cell again", 25, 10, false, false, 0, 0, 0, K::move, false},
        {"down", 25, 12, false, false, 0, 0, key::mouse_down, K::move, false},
        {"left", 20, 12, false, false, 0, 0, key::mouse_left, K::move, false},
        {"right", 21, 12, false, false, 0, 0, key::mouse_right, K::move, false},
        {"left press", 21, 12, true, false, 0, 500, key::mouse_left_button, K::left_press, false},
        {"its release", 21, 12, false, false, 0, 0, 0, K::move, false},
        {"a press 400 ms later", 21, 12, true, false, 0, 400, key::mouse_left_button,
         K::double_click, false},
        {"release", 21, 12, false, false, 0, 0, 0, K::move, false},
        {"a third press", 21, 12, true, false, 0, 100, key::mouse_left_button, K::left_press,
         false},
        {"dragged", 22, 12, true, false, 0, 0, key::mouse_right, K::move, true},
        {"released", 22, 12, false, false, 0, 0, 0, K::move, false},
        {"right press", 22, 12, false, true, 0, 0, key::mouse_right_button, K::right_press,
         false},
        {"released", 22, 12, false, false, 0, 0, 0, K::move, false},
        {"wheel up", 22, 12, false, false, -1, 0, key::mouse_up, K::wheel_up, false},
        {"wheel down", 22, 12, false, false, 1, 0, key::mouse_down, K::wheel_down, false},
    };
    with_mouse();
    for (const Step& s : steps) {
        term().push_mouse(s.col, s.row, s.left, s.right, s.wheel, s.delay_ms);
        // This is the answer when the report gives nothing. Otherwise it stays queued for the
        // second read at the end of the loop, so every step leaves the queue empty.
        term().push_char('k');
        const std::uint8_t code = read_pointer_key();
        if (s.code == 0) {
            EXPECT_EQ(code, 'k') << s.what;
            EXPECT_EQ(pointer_event(), nullptr) << s.what;
            continue;
        }
        // A wrong code ends the test here, since a 'k' left over or taken too early would upset
        // all the steps after it.
        ASSERT_EQ(code, s.code) << s.what;
        EXPECT_TRUE(extended_key()) << s.what;
        const MouseReport* m = pointer_event();
        ASSERT_NE(m, nullptr) << s.what;
        EXPECT_EQ(m->col, s.col) << s.what;
        EXPECT_EQ(m->row, s.row) << s.what;
        EXPECT_EQ(m->kind, s.kind) << s.what;
        EXPECT_EQ(m->left_held, s.left_held) << s.what;
        EXPECT_EQ(read_pointer_key(), 'k') << s.what;
        EXPECT_EQ(pointer_event(), nullptr) << "a key is no mouse action: " << s.what;
    }
}

// After forget_last_click, the press 100 ms later does not turn into a fresh left press either. It
// gives nothing at all, and the read goes on to 'k'.
TEST_F(ReadKeyTest, ADoubleClickWhoseFirstPressTheScreenDidNotSeeIsDropped) {
    with_mouse();
    term().push_mouse(30, 10, true);
    term().push_mouse(30, 10, false);
    EXPECT_EQ(read_pointer_key(), key::mouse_left_button);  // it chose something, say
    forget_last_click();                                     // and the next screen opened
    term().push_mouse(30, 10, true, false, 0, 100);
    term().push_mouse(30, 10, false);
    term().push_char('k');
    EXPECT_EQ(read_pointer_key(), 'k');
}

TEST_F(ReadKeyTest, PointingWithoutAMouseReadsTheKeyboardOnly) {
    prepare_display();
    term().push_mouse(10, 10, true);
    term().push_char('x');
    EXPECT_EQ(read_pointer_key(), 'x');
}

class TimedWaitTest : public HeadlessTest {};

// A typed character that the screen cannot show is refused with a notice
// that names it, never dropped silently; a paste that holds one is refused
// whole. Other pastes come as typed characters, without their control
// characters, so that a paste never presses Enter in a field.
TEST_F(ReadKeyTest, CharactersTheScreenCannotShowAreRefusedWithANotice) {
    prepare_display();
    fill_area(1, 1, 80, 25, 7, 1, '.');
    const platform::CellGrid before = platform::cells_view();
    std::vector<std::string> notices;  // each notice once, as it came up
    bool showing = false;
    // text_at and row_text read the platform's own cells, so the presented picture is put there
    // for the check and the real cells are restored afterwards. One notice may be presented
    // several times; the showing flag records it only when it first appears.
    term().on_present = [&](const platform::CellGrid& cells) {
        const platform::CellGrid saved = platform::cells_view();
        platform::cells() = cells;
        const bool shown = text_at(32, 9, 17) == "Character Refused";
        if (shown && !showing) notices.push_back(row_text(11) + row_text(12));
        showing = shown;
        platform::cells() = saved;
    };
    // Both readers must refuse and accept the same input in the same way.
    for (const bool pointing : {false, true}) {
        notices.clear();
        term().push(codec::InputEvent::unshowable_character(U'\u20ac'));
        term().push_char('x', 1000);  // closes the notice
        // The carriage return and the tab are left out, so this paste gives just a, b and c. The
        // next paste is refused whole, which is why its 'd' is missing from the result.
        term().push(codec::InputEvent::pasted("ab\r\tc", 0), 100);
        term().push(codec::InputEvent::pasted("d\xfe", U'\u2014'), 100);
        term().push_char(' ', 1000);  // closes the notice
        term().push_char('z', 100);
        std::string got;
        for (int i = 0; i < 4; ++i)
            got.push_back(static_cast<char>(pointing ? read_pointer_key() : read_key()));
        EXPECT_EQ(got, "abcz");
        EXPECT_FALSE(extended_key());
        ASSERT_EQ(notices.size(), 2u) << pointing;
        EXPECT_TRUE(velkor_test::contains(notices[0],
                                          "The character U+20AC cannot be shown on this screen,"));
        EXPECT_TRUE(velkor_test::contains(notices[0], "so it was not typed."));
        EXPECT_TRUE(velkor_test::contains(notices[1], "U+2014"));
        EXPECT_TRUE(velkor_test::contains(notices[1], "so nothing of the pasted text was taken."));
        EXPECT_EQ(platform::cells_view(), before) << "the screen is as it was";
    }
    // The callback refers to local variables of this test and must not outlive them.
    term().on_present = nullptr;
}

// A character or a paste ends a wait for a key, taken whole.
TEST_F(TimedWaitTest, ACharacterOrAPasteEndsItAndIsTakenWhole) {
    // The first wait ends with the paste at 300 ms and the second with the refused character at
    // 600 ms. The 'q' comes next, so neither b nor c was left behind from the paste.
    prepare_display();
    term().push(codec::InputEvent::pasted("abc", 0), 300);
    term().push(codec::InputEvent::unshowable_character(U'\u20ac'), 300);
    term().push_char('q', 300);
    wait_key_or_timeout(20000);
    wait_key_or_timeout(20000);
    EXPECT_EQ(platform::now_ms(), 600);
    EXPECT_EQ(read_key(), 'q');
}

// The time-out is cut to whole steps of 100 ms, and one step is taken off: 200 gives 2 - 1 = 1
// step, or 100 ms, while 199 gives 1 - 1 = 0. Zero and negative time-outs do not wait.
TEST_F(TimedWaitTest, LongestWaitIsOneStepLessThanTheTimeOut) {
    struct Case {
        int timeout;
        std::int64_t waited;
    };
    for (const Case c :
         {Case{20000, 19900}, Case{10000, 9900}, Case{4000, 3900}, Case{32000, 31900}, Case{199, 0},
          Case{150, 0}, Case{0, 0}, Case{-100, 0}, Case{200, 100}}) {
        SetUp();
        const auto start = platform::now_ms();
        wait_key_or_timeout(c.timeout);
        EXPECT_EQ(platform::now_ms() - start, c.waited) << c.timeout;
    }
}

// The key arrives at 3000 ms and is noticed within one step. The wait swallows the 'a', so a later
// read starts with 'b'.
TEST_F(TimedWaitTest, AKeyEndsItWithin100msAndIsConsumed) {
    prepare_display();
    term().push_char('a', 3000);
    term().push_char('b');
    const auto start = platform::now_ms();
    wait_key_or_timeout(20000);
    const auto waited = platform::now_ms() - start;
    EXPECT_GE(waited, 3000);
    EXPECT_LT(waited, 3100);
    EXPECT_EQ(read_key(), 'b');
}

// The press at 500 ms and the move at 1000 ms neither end the wait nor lengthen it: it still lasts
// 4000 - 100 ms.
TEST_F(TimedWaitTest, MouseActionsDoNotEndIt) {
    term().set_mouse(true);
    prepare_display();
    term().push_mouse(40, 13, true, false, 0, 500);
    term().push_mouse(10, 2, false, false, 0, 500);
    const auto start = platform::now_ms();
    wait_key_or_timeout(4000);
    EXPECT_EQ(platform::now_ms() - start, 3900);
}

}  // namespace
