/*
 * Applies editing operations to small texts and compares the lines and the cursor with what is
 * expected. Most tests are tables whose rows go through run(), which builds a state, places the
 * cursor, applies the operation and reads the text back with lines_of, so the line count and the
 * spare line are checked as well. The remaining tests call handle_key or insert_text themselves,
 * to follow many keys in a row, redraw flags or an allocation that fails. No row sees the state of
 * another.
 */
#include "editor/line_operations.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "editor/editor_keys.hpp"
#include "editor/editor_screen.hpp"
#include "editor_text.hpp"
#include "failing_allocation.hpp"
#include "platform/allocation.hpp"
#include "support/headless.hpp"

namespace {

using namespace editor;
using editor_test::cursor_at;
using editor_test::Lines;
using editor_test::lines_of;
using editor_test::text_of;

using Op = std::function<void(EditorState&)>;

// A key is a pair of character and scan code, with zero in the half not used. The three makers
// return the operation instead of running it, so a table row can hold it until run() has a state
// to give it.
Op type(char c) {
    return [c](EditorState& s) { handle_key(s, {static_cast<std::uint8_t>(c), 0}); };
}
Op control(std::uint8_t code) {
    return [code](EditorState& s) { handle_key(s, {code, 0}); };
}
Op scan(std::uint8_t code) {
    return [code](EditorState& s) { handle_key(s, {0, code}); };
}

// These are character codes and go through control(); those on the next line are scan codes and go
// through scan(). The maker matters: 15 is Ctrl-O as a character but Shift-Tab as a scan code.
constexpr std::uint8_t enter = 13, backspace = 8, ctrl_backspace = 127, tab = 9, ctrl_o = 15,
                       ctrl_g = 7;
constexpr std::uint8_t shift_tab = 15, del = 83, ctrl_home = 119, ctrl_end = 117, ins = 82;

// Column c holds the digit (c - 1) % 10, so a character lost or moved in a long line shows up in
// the comparison. digits(12) is "012345678901".
std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>('0' + i % 10));
    return s;
}
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Lines and columns count from 1, and a column may lie past the end of its line. The operation can
// be a key from the makers above or an editor function with the same signature, such as
// join_with_previous.
struct Case {
    const char* what;
    Lines before;
    int line, column;
    bool insert;
    Op op;
    Lines after;
    int to_line, to_column;
};

class LineOperationsTest : public velkor_test::HeadlessTest {
  protected:
    void run(const Case& c) {
        EditorState s = text_of(c.before);
        s.insert_mode = c.insert;
        cursor_at(s, c.line, c.column);
        c.op(s);
        EXPECT_EQ(lines_of(s), c.after) << c.what;
        EXPECT_EQ(s.cursor_line, c.to_line) << c.what;
        EXPECT_EQ(s.cursor_column, c.to_column) << c.what;
    }
};

// A line wraps when typing takes the cursor past column 78 and there is a blank to break at; the
// blank stays on the upper line. With 76 letters and one more the cursor reaches 78 and nothing
// moves. With 69 digits, a blank and "abcdefg", the h typed at 78 would leave it at 79, so the
// eight letters go down and the cursor stands at column 9.
TEST_F(LineOperationsTest, Typing) {
    const std::string line120 = digits(120);
    const Case cases[] = {
        {"append", {"abc"}, 1, 4, true, type('d'), {"abcd"}, 1, 5},
        {"padding up to the cursor", {"abc"}, 1, 10, true, type('x'), {"abc      x"}, 1, 11},
        {"insert", {"abc"}, 1, 2, true, type('X'), {"aXbc"}, 1, 3},
        {"overwrite", {"abc"}, 1, 2, false, type('X'), {"aXc"}, 1, 3},
        {"overwrite past the end appends", {"abc"}, 1, 4, false, type('X'), {"abcX"}, 1, 5},
        {"a line of 120 keeps every character", {line120}, 1, 5, true, type('X'),
         {line120.substr(0, 4) + "X" + line120.substr(4)}, 1, 6},
        {"a character typed at 100 of a short line wraps at once", {digits(10)}, 1, 100, true,
         type('x'), {digits(10) + blanks(89), "x"}, 2, 2},
        {"the word after the last blank wraps, the cursor after it",
         {digits(69) + " " + "abcdefg"}, 1, 78, true, type('h'),
         {digits(69) + " ", "abcdefgh"}, 2, 9},
        // A word is split only at a blank: one with no blank stays whole.
        {"a word with no blank is never split", {std::string(77, 'a')}, 1, 78, true,
         type('b'), {std::string(77, 'a') + "b"}, 1, 79},
        {"a long word grows on its line", {std::string(100, 'u')}, 1, 101, true, type('v'),
         {std::string(100, 'u') + "v"}, 1, 102},
        {"a word after a blank moves down whole", {"see " + std::string(74, 'x')}, 1, 79, true,
         type('y'), {"see ", std::string(74, 'x') + "y"}, 2, 76},
        {"a blank after a long word starts the next word on a new line",
         {std::string(100, 'u') + " "}, 1, 102, true, type('v'), {std::string(100, 'u') + " ", "v"},
         2, 2},
        {"column 78 reached without a wrap", {std::string(76, 'a')}, 1, 77, true, type('b'),
         {std::string(76, 'a') + "b"}, 1, 78},
        {"typing into a long line past 78 wraps the rest", {std::string(70, 'a') + " " + digits(29)},
         1, 80, true, type('X'), {std::string(70, 'a') + " ", "01234567X" + digits(29).substr(8)},
         2, 10},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(LineOperationsTest, EnterBackspaceAndJoining) {
    // Enter at column 3 of "abcdef" takes the character under the cursor down, but at column 3 of
    // "abc", the last character, it leaves that one where it is. A join puts the cursor on the
    // first character that came up, so 80 characters before it give column 81, and no length limit
    // cuts the result.
    const Case cases[] = {
        {"Enter splits at the cursor", {"abcdef"}, 1, 3, true, control(enter), {"ab", "cdef"}, 2, 1},
        {"Enter on the last character keeps it", {"abc"}, 1, 3, true, control(enter),
         {"abc", ""}, 2, 1},
        {"Enter past the end", {"abc"}, 1, 9, true, control(enter), {"abc", ""}, 2, 1},
        {"Enter at column 1", {"abc"}, 1, 1, true, control(enter), {"", "abc"}, 2, 1},
        {"Enter in overwrite mode only moves", {"abcdef", "x"}, 1, 3, false, control(enter),
         {"abcdef", "x"}, 2, 1},
        {"Enter in overwrite mode on the last line", {"a", "bcd"}, 2, 3, false, control(enter),
         {"a", "bcd"}, 2, 1},
        {"Backspace deletes left of the cursor", {"abc"}, 1, 3, true, control(backspace),
         {"ac"}, 1, 2},
        {"Backspace past the end only moves", {"abc"}, 1, 6, true, control(backspace), {"abc"},
         1, 5},
        {"Backspace at column 1 joins", {"ab", "cd"}, 2, 1, true, control(backspace), {"abcd"},
         1, 3},
        {"Backspace at column 1 of line 1", {"ab", "cd"}, 1, 1, true, control(backspace),
         {"ab", "cd"}, 1, 1},
        {"joining two lines of 80 keeps all 160", {digits(80), std::string(80, 'x')}, 2, 1, true,
         join_with_previous, {digits(80) + std::string(80, 'x')}, 1, 81},
        {"joining onto a line of 120 keeps both", {digits(120), "kept"}, 2, 1, true,
         join_with_previous, {digits(120) + "kept"}, 1, 121},
        {"joining the last line", {"a", "b", "c"}, 3, 1, true, join_with_previous, {"a", "bc"},
         2, 2},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(LineOperationsTest, Deleting) {
    // The words start at columns 1, 7 and 13. Ctrl-Backspace at column 8 or at the blank in column
    // 6 gives the same result: "world" and one blank go, and the cursor ends at 6.
    const std::string text = "hello world foo";
    // Ctrl-End removes the character under the cursor too and steps back onto the last one kept:
    // from column 3 of "abcdef" it leaves "ab" and column 2, though never less than column 1.
    // Ctrl-Home blanks up to and including the cursor's column and steps right, so the same place
    // gives three blanks, "def" and column 4. At column 1 it only steps.
    const Case cases[] = {
        {"Del", {"abc"}, 1, 2, true, scan(del), {"ac"}, 1, 2},
        {"Ctrl-G", {"abc"}, 1, 1, true, control(ctrl_g), {"bc"}, 1, 1},
        {"Del past the end joins nothing", {"abc", "def"}, 1, 4, true, scan(del),
         {"abc", "def"}, 1, 4},
        {"a word inside the line, with the blank after it", {text}, 1, 8, true,
         control(ctrl_backspace), {"hello foo"}, 1, 6},
        {"on a blank: the word after it", {text}, 1, 6, true, control(ctrl_backspace),
         {"hello foo"}, 1, 6},
        {"the first word", {text}, 1, 3, true, control(ctrl_backspace), {"world foo"}, 1, 1},
        {"at the start a leading blank goes too", {" abc def"}, 1, 1, true,
         control(ctrl_backspace), {"def"}, 1, 1},
        {"past the end: the last word", {text}, 1, 20, true, control(ctrl_backspace),
         {"hello world "}, 1, 12},
        {"the last word", {text}, 1, 14, true, control(ctrl_backspace), {"hello world "}, 1, 12},
        {"to the end of the line", {"abcdef"}, 1, 3, true, scan(ctrl_end), {"ab"}, 1, 2},
        {"to the end from column 1", {"abcdef"}, 1, 1, true, scan(ctrl_end), {""}, 1, 1},
        {"to the end at column 120", {digits(120)}, 1, 120, true, scan(ctrl_end),
         {digits(119)}, 1, 119},
        {"blanking up to the cursor", {"abcdef"}, 1, 3, true, scan(ctrl_home), {"   def"}, 1, 4},
        {"blanking past the end of the line", {"ab"}, 1, 5, true, scan(ctrl_home), {blanks(5)},
         1, 6},
        {"blanking at column 1 does nothing but move", {"ab"}, 1, 1, true, scan(ctrl_home),
         {"ab"}, 1, 2},
        {"blanking past 80 keeps the rest in its place", {digits(120)}, 1, 100, true,
         scan(ctrl_home), {blanks(100) + digits(120).substr(100)}, 1, 101},
        {"blanking at column 120", {digits(120)}, 1, 120, true, scan(ctrl_home), {blanks(120)},
         1, 121},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(LineOperationsTest, TabStopsAndInsertMode) {
    // Tab only moves the cursor and leaves the text alone. Stops are eight apart: 1, 9, 17 and so
    // on. The one after 115 is 121, which a line of 200 characters lets the cursor reach, while on
    // an empty line it is held at 120.
    const Case cases[] = {
        {"Tab from 1", {""}, 1, 1, true, control(tab), {""}, 1, 9},
        {"Tab from 9", {""}, 1, 9, true, control(tab), {""}, 1, 17},
        {"Tab past the last stop", {""}, 1, 115, true, control(tab), {""}, 1, 120},
        {"Tab at 120", {""}, 1, 120, true, control(tab), {""}, 1, 120},
        {"Tab on a longer line goes on to its end", {digits(200)}, 1, 115, true, control(tab),
         {digits(200)}, 1, 121},
        {"Shift-Tab from 12", {""}, 1, 12, true, scan(shift_tab), {""}, 1, 9},
        {"Ctrl-O from 9", {""}, 1, 9, true, control(ctrl_o), {""}, 1, 1},
        {"Shift-Tab at 1", {""}, 1, 1, true, scan(shift_tab), {""}, 1, 1},
    };
    for (const Case& c : cases)
        run(c);

    EditorState s = text_of({"abc"});
    // Both elements must have the same type for the list to be deduced, hence the explicit
    // std::uint8_t. 82 is sent as the Ins scan code and 22 as the character Ctrl-V.
    for (const std::uint8_t toggle : {ins, std::uint8_t{22}}) {
        const bool before = s.insert_mode;
        if (toggle == ins)
            handle_key(s, {0, toggle});
        else
            handle_key(s, {toggle, 0});
        EXPECT_NE(s.insert_mode, before);
        // The title row shows the mode, so a change of mode has to ask for that row to be drawn
        // again.
        EXPECT_EQ(s.redraw & redraw::title, redraw::title);
    }
}

// Typed character by character, an address of 104 characters stays one
// line, as typed; the view scrolls along it.
TEST_F(LineOperationsTest, AWordWithNoBlankIsKeptWhole) {
    const std::string url = "https://example.org/" + std::string(80, 'q') + "/end";
    EditorState s = text_of({""});
    for (const char c : url) {
        // The cursor is placed before each key, as in real use, so the view moves along in steps
        // while the line grows.
        place_cursor(s);
        handle_key(s, {static_cast<std::uint8_t>(c), 0});
    }
    place_cursor(s);
    EXPECT_EQ(lines_of(s), Lines{url});
    EXPECT_EQ(s.cursor_column, 105);
    // The address has 20 + 80 + 4 = 104 characters, which puts the cursor at 105. With the view
    // starting at 31 that is screen column 75.
    EXPECT_EQ(s.left_column, 31);
}

// What the wrap keeps knowing of a line that has no blank changes nothing:
// random keys give the same text with it as without it.
TEST_F(LineOperationsTest, TheWrapGivesTheSameTextWhateverItRemembers) {
    const std::uint8_t scans[] = {75, 77, 71, 79, 83, 72, 80};
    const std::uint8_t chars[] = {'a', 'b', ' ', 'c', 'd', 'e', ' ', 'f', 13, 8, 127};
    // Both states start from the same text, whose first line is longer than the wrap column and
    // has no blank, so the remembered value comes into play early.
    EditorState kept = text_of({std::string(90, 'x'), "a b", ""});
    EditorState fresh = text_of({std::string(90, 'x'), "a b", ""});
    // A fixed seed makes each run send the same keys, so a key number in a failure can be reached
    // again.
    unsigned seed = 99;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so they are shifted out. Of
        // the 100 values, 75 pick a character, 23 a cursor key or Del, and 2 switch the insert
        // mode.
        const unsigned pick = (seed >> 8) % 100;
        codec::PcKey k{};
        if (pick < 75)
            k = {chars[pick % sizeof chars], 0};
        else if (pick < 98)
            k = {0, scans[pick % sizeof scans]};
        else
            k = {0, ins};
        for (EditorState* s : {&kept, &fresh}) {
            place_cursor(*s);
            // Cleared before each key, so this state carries nothing about blanks from one key to
            // the next, while the other keeps whatever it has gathered.
            if (s == &fresh) s->blank_free_to = 0;
            handle_key(*s, k);
        }
        // Stops at the first difference, since the texts would go on drifting apart and bury the
        // key that caused it.
        ASSERT_EQ(lines_of(kept), lines_of(fresh)) << "key " << i;
        ASSERT_EQ(kept.cursor_column, fresh.cursor_column) << "key " << i;
    }
}

// Pasted text goes in as it is: never wrapped, each line end a new line, a
// tab a tab, in overwrite mode too; the cursor behind it.
TEST_F(LineOperationsTest, PastedTextGoesInAsItIs) {
    const std::string wide(200, 'p');
    const auto paste = [](std::string text) {
        // The text is captured by value, because the operation runs after paste() has returned.
        // Its line ends are carriage returns.
        return [text](EditorState& s) { insert_text(s, text); };
    };
    const Case cases[] = {
        {"one line", {"abcd"}, 1, 3, true, paste("XY"), {"abXYcd"}, 1, 5},
        {"a long line is not wrapped", {"ab"}, 1, 2, true, paste(wide), {"a" + wide + "b"}, 1, 202},
        {"line ends and a tab", {"head tail"}, 1, 6, true, paste("one\rtwo\tx\r\rlast "),
         {"head one", "two\tx", "", "last tail"}, 4, 6},
        {"overwrite mode inserts too", {"abcd"}, 1, 2, false, paste("Z"), {"aZbcd"}, 1, 3},
        {"past the end of the line", {"ab"}, 1, 5, true, paste("c\rd"), {"ab  c", "d"}, 2, 2},
        {"a line end alone", {"abcd"}, 1, 3, true, paste("\r"), {"ab", "cd"}, 2, 1},
    };
    for (const Case& c : cases)
        run(c);
    EditorState s = text_of({"x"});
    insert_text(s, "a\rb");
    EXPECT_TRUE(s.changed);
    EXPECT_EQ(s.line_count, 2);
    EXPECT_NE(s.redraw & redraw::text, 0u);
}

TEST_F(LineOperationsTest, TypingRedrawsTheLineAndAWrapTheText) {
    EditorState s = text_of({"abc"});
    cursor_at(s, 1, 4);
    handle_key(s, {'d', 0});
    // Compared for equality, so that any further redraw flag set by a plain character fails the
    // test.
    EXPECT_EQ(s.redraw, redraw::line);
    s.redraw = 0;
    // The gap from column 5 to 77 is filled with blanks, so the e has a blank before it and wraps
    // at once. Two lines change, and redrawing one is not enough.
    cursor_at(s, 1, 78);
    handle_key(s, {'e', 0});
    EXPECT_NE(s.redraw & redraw::text, 0u);
}

}  // namespace

namespace {

TEST_F(LineOperationsTest, MemoryThatRunsOutLeavesTheTextAsItWas) {
    const platform::AllocationFailuresThrow ready_for_it;
    const std::string long_tail = "a tail that is too long for a short string";
    // The first allocation is the moved text's when it is long, the new
    // line's when it is short; the next one is the line's when it is long.
    const struct {
        std::string line;
        // The number of allocations that still succeed: 0 makes the first one fail, 1 the second.
        long after;
    } cases[] = {{"ab" + long_tail, 0}, {"ab" + long_tail, 1}, {"abcdef", 0}};
    for (const auto& c : cases) {
        EditorState s = text_of({c.line, "next"});
        cursor_at(s, 1, 3);
        // Set only once the text is built and the cursor placed, so that the count starts with the
        // allocations of the key itself.
        editor_test::fail_one_allocation_after(c.after);
        EXPECT_THROW(handle_key(s, {13, 0}), std::bad_alloc);
        EXPECT_TRUE(editor_test::allocation_failed());
        // Only one allocation fails, so lines_of can allocate again here. The line must be whole,
        // with no half of the split left behind.
        EXPECT_EQ(lines_of(s), (Lines{c.line, "next"})) << c.line << " " << c.after;
    }
    // A paste: whichever of its allocations fails, nothing of it goes in.
    const std::string pasted = "the first pasted line, long\rthe second pasted line, long too";
    // Each round lets one more allocation succeed, until the paste needs no more than that. If it
    // made four, rounds 0 to 3 would fail and round 4 would go through.
    for (long after = 0; after < 6; ++after) {
        EditorState s = text_of({"ab" + long_tail, "next"});
        cursor_at(s, 1, 3);
        editor_test::fail_one_allocation_after(after);
        // No exception is demanded here, because the round in which the paste succeeds throws
        // none.
        try {
            insert_text(s, pasted);
        } catch (const std::bad_alloc&) {
        }
        if (!editor_test::allocation_failed()) {
            editor_test::fail_one_allocation_after(-1);  // none failed: the paste is in
            // Shows that the rounds before this one did hit at least three separate allocations.
            EXPECT_GE(after, 3);
            break;
        }
        EXPECT_EQ(lines_of(s), (Lines{"ab" + long_tail, "next"})) << after;
    }
}

}  // namespace
