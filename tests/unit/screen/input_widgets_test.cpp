/*
 * Drives input_line and yes_no_prompt with scripted keys and mouse actions and checks the field
 * drawn, the variable edited, the key that ended the input and the beeps. A call that runs out of
 * script throws ScriptExhausted, which the tests use to look at the screen in the middle of an
 * input. Colours, exit keys and insert mode come from the one object behind input_settings(), so a
 * change affects later calls until reset_input_settings() runs.
 */
#include "screen/input_widgets.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/primitives.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/mouse_script.hpp"

namespace {

using velkor_test::HeadlessTest;
using velkor_test::KeyScript;
using velkor_test::MouseScript;
using namespace screen;

class InputWidgetsTest : public HeadlessTest {
  protected:
    // The base class has to prepare the terminal before the key script is bound to it. The input
    // settings are shared state, so they are reset here to keep one case from affecting the next.
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        prepare_display();
        reset_input_settings();
        script_.emplace(term());
    }
    KeyScript& keys() { return *script_; }

    // The settings a prompt on a colour display makes.
    static void prompt_colours() {
        InputSettings& s = input_settings();
        s.box_fg = 0;
        s.box_bg = 5;
        s.prompt_bg = 5;
        s.field_fg = 0;
    }

    // The optional lets SetUp create the script late and replace it when a test calls SetUp again
    // for its next case.
    std::optional<KeyScript> script_;
};

TEST_F(InputWidgetsTest, LayoutInABox) {
    prompt_colours();
    codec::Text text = "abc";
    // No key is scripted, so the call draws everything and throws at its first read, which leaves
    // the field on the screen.
    EXPECT_THROW(input_line(10, 12, 8, "Name: ", 1, text), platform::ScriptExhausted);
    // Width 8 + 6 + 1: the box spans columns 10 to 25, rows 11 to 13.
    EXPECT_EQ(char_at(10, 11), 218);
    EXPECT_EQ(char_at(25, 13), 217);
    // An attribute has the background in its high digit and the foreground in its low one: box_bg
    // 5 with box_fg 0 gives 0x50.
    EXPECT_EQ(attr_at(10, 11), 0x50);
    EXPECT_EQ(text_at(11, 12, 6), "Name: ");
    EXPECT_EQ(attr_at(11, 12), 0x5F);
    // The free cells show the default pad character, 0xFA or 250. The cursor stands behind the
    // text, at 17 + 3 = 20.
    EXPECT_EQ(text_at(17, 12, 8), "abc\xFA\xFA\xFA\xFA\xFA");
    EXPECT_TRUE(area_has_attr(17, 12, 24, 12, 0x70));
    EXPECT_EQ(char_at(25, 12), 179);
    EXPECT_EQ(platform::cursor(),
              (platform::CursorState{20, 12, platform::CursorShape::underline}));
}

TEST_F(InputWidgetsTest, LayoutCorrections) {
    struct Case {
        // An unusable row becomes 2 and not the nearest valid row, so 26 does not turn into 25. A
        // column too far right is moved left just enough: from 75 the box gets its left edge at 70
        // and its right edge at 80.
        int left, row, border_style;
        int prompt_col, prompt_row;
    };
    // Prompt "Go: " (4), field 5: width 10.
    const Case cases[] = {
        {0, 12, 1, 3, 12},    // left 0 becomes 2
        {30, 1, 1, 31, 2},    // the box's top row would be row 0
        {30, 25, 1, 31, 25},  // the top row 24 is on the screen
        {30, 1, 0, 30, 1},    // without a box the field's own row counts
        {30, 0, 0, 30, 2},   {30, 26, 0, 30, 2}, {75, 5, 1, 71, 5},  // the box ends at column 80
        {75, 5, 0, 71, 5},                                           // the field ends at column 79
    };
    for (const Case& c : cases) {
        SetUp();
        codec::Text text;
        keys().type(key::enter);
        input_line(c.left, c.row, 5, "Go: ", c.border_style, text);
        const std::string where = std::to_string(c.left) + "," + std::to_string(c.row) + "," +
                                  std::to_string(c.border_style);
        EXPECT_EQ(text_at(c.prompt_col, c.prompt_row, 4), "Go: ") << where << "\n" << dump();
        EXPECT_EQ(char_at(c.prompt_col + 4, c.prompt_row), 250) << where;
        if (c.border_style != 0) {
            EXPECT_EQ(char_at(c.prompt_col - 1, c.prompt_row - 1), 218) << where;
            // With the field on row 25 the lower edge of the box would be row 26, so there is no
            // corner to check.
            if (c.prompt_row < 25) {
                EXPECT_EQ(char_at(c.prompt_col + 9, c.prompt_row + 1), 217) << where;
            }
        }
    }
}

TEST_F(InputWidgetsTest, InputLineKeys) {
    struct Case {
        std::string start;
        int field_length;
        bool insert_mode;
        std::vector<std::uint8_t> keys;  // below 128 typed, else pressed
        std::string result;
        std::uint8_t last_key;
        int beeps;
    };
    using namespace key;
    // Input starts behind the text in overwrite mode. In a full field the cursor stays on the last
    // cell, so x and then y both land on the c of "abc" and give "aby". Right stops behind the
    // text, however often it is pressed. Unknown function keys beep, while control characters and
    // a Del with nothing to delete are dropped silently.
    const Case cases[] = {
        {"abc", 8, false, {enter}, "abc", enter, 0},
        {"abc", 8, false, {'x', 'y', enter}, "abcxy", enter, 0},
        {"abc", 8, false, {home, 'Z', enter}, "Zbc", enter, 0},
        {"abc", 8, false, {home, ins, 'Z', enter}, "Zabc", enter, 0},
        {"abc", 8, true, {home, 'Z', enter}, "Zabc", enter, 0},
        {"abc", 8, true, {home, ins, 'Z', enter}, "Zbc", enter, 0},
        {"abc", 3, true, {home, 'x', enter}, "abc", enter, 0},  // full: ignored, no beep
        {"abc", 3, false, {'x', 'y', enter}, "aby", enter, 0},  // on the last cell
        {"abcdef", 3, false, {enter}, "abc", enter, 0},         // cut to the field
        {"abc", 8, false, {left, left, del, enter}, "ac", enter, 0},
        {"abc", 8, false, {del, enter}, "abc", enter, 0},
        {"abc", 8, false, {backspace, enter}, "ab", enter, 0},
        {"abc", 8, false, {home, backspace, enter}, "abc", enter, 0},
        {"abc", 8, false, {home, right, right, right, right, right, 'Z', enter}, "abcZ", enter, 0},
        {"abc", 3, false, {home, end, 'x', enter}, "abx", enter, 0},
        {"abc", 8, false, {home, end, 'x', enter}, "abcx", enter, 0},
        {"abc", 8, false, {alt_d, 'q', enter}, "q", enter, 0},
        {"abc", 8, false, {'x', esc}, "abc", esc, 0},  // Esc keeps the variable
        {"abc", 8, false, {f5, alt_f, enter}, "abc", enter, 2},
        {"abc", 8, false, {'x', mouse_right_button}, "abc", mouse_right_button, 0},
        {"abc", 8, false, {1, 9, 31, 'x', enter}, "abcx", enter, 0},  // control characters
    };
    for (const Case& c : cases) {
        SetUp();
        InputSettings& s = input_settings();
        s.insert_mode = c.insert_mode;
        // Esc, 27, has to be in the set, or it would be ignored and the Esc case would run out of
        // script. The right button is not in the set and still ends the input, because
        // right_button_cancels is on by default.
        s.exit_keys = KeySet{13, 27, 133};
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        codec::Text text = c.start;
        input_line(5, 5, c.field_length, "> ", 1, text);
        std::string keys_text;
        for (std::uint8_t k : c.keys)
            keys_text += std::to_string(k) + " ";
        EXPECT_EQ(text.str(), c.result) << keys_text;
        // After Esc the variable is unchanged, so last_key is what tells a caller how the input
        // ended.
        EXPECT_EQ(s.last_key, c.last_key) << keys_text;
        EXPECT_EQ(term().beeps, c.beeps) << keys_text;
        EXPECT_EQ(s.insert_mode, c.insert_mode) << "Ins changes this input only";
    }
}

// input_line(5, 5, 8, "> ", 1, ...) has its box on columns 5 to 16, rows 4
// to 6, the field on row 5 from column 8; yes_no_prompt(20, 10, "Really? ",
// 1, ...) its box on columns 20 to 30 and its field at (29, 10).
TEST_F(InputWidgetsTest, TheMouseOnTheFields) {
    struct Case {
        const char* what;
        bool yes_no;
        std::function<void(MouseScript&)> actions;
        std::string keys;  // typed after the mouse
        std::string result;
        std::uint8_t last_key;
        QuestionText text = QuestionText::answers;
    };
    using namespace key;
    // The field starts at column 8, so a click on column 9 puts the cursor on b and Z overwrites
    // it. Column 14 is behind the three letters, and the cursor goes no further than the place
    // after c.
    const std::vector<Case> cases = {
        {"a click puts the cursor on the cell", false, [](MouseScript& m) { m.click(9, 5); },
         "Z\r", "aZc", enter},
        {"not past the text", false, [](MouseScript& m) { m.click(14, 5); }, "Z\r", "abcZ", enter},
        {"a double click too", false, [](MouseScript& m) { m.double_click(8, 5); }, "x\r", "xbc",
         enter},
        {"the prompt, the frame, outside, the wheel: nothing", false,
         [](MouseScript& m) {
             // The first two clicks hit the prompt and the left frame, the third the top frame.
             // The x still lands behind the text, so none of them moved the cursor.
             m.click(6, 5);
             m.click(5, 5);
             m.click(9, 4);
             m.click(40, 13);
             m.wheel(9, 5, 2);
         },
         "x\r", "abcx", enter},
        {"the right button cancels anywhere", false, [](MouseScript& m) { m.right_click(40, 20); },
         "", "abc", mouse_right_button},
        {"a click on the Y/N field stores", true, [](MouseScript& m) { m.click(29, 10); }, "", "Y",
         mouse_left_button},
        // The box spans columns 20 to 30, rows 9 to 11; "Really? " stands in
        // columns 21 to 28.
        {"a click on the question's text takes the answer shown", true,
         [](MouseScript& m) { m.click(22, 10); }, "", "Y", mouse_left_button},
        {"on its last cell too", true, [](MouseScript& m) { m.click(28, 10); }, "", "Y",
         mouse_left_button},
        {"a click on the frame or outside does nothing", true,
         [](MouseScript& m) {
             // None of these ends the prompt, so the n typed afterwards is what answers it, and
             // last_key confirms that.
             m.click(20, 10);
             m.click(30, 10);
             m.click(22, 9);
             m.click(22, 11);
             m.double_click(60, 20);
         },
         "n", "N", 'N'},
        {"a question that removes: its text takes nothing", true,
         [](MouseScript& m) {
             // The answer starts as Y, so a click accepted here would end the prompt with Y and
             // the mouse button as the last key. Instead the n still reaches the prompt.
             m.click(22, 10);
             m.double_click(28, 10);
         },
         "n", "N", 'N', QuestionText::inert},
        {"but its field does", true, [](MouseScript& m) { m.click(29, 10); }, "", "Y",
         mouse_left_button, QuestionText::inert},
        {"the right button keeps the answer", true, [](MouseScript& m) { m.right_click(29, 10); },
         "", "Y", mouse_right_button},
    };
    for (const Case& c : cases) {
        SetUp();
        input_settings().exit_keys = KeySet{13, 27, 133};
        MouseScript mouse(term());
        // Both helpers feed the same terminal, so the order of these two calls is the order in
        // which the input arrives.
        c.actions(mouse);
        keys().type(c.keys);
        std::string result;
        if (c.yes_no) {
            bool answer = true;
            yes_no_prompt(20, 10, "Really? ", 1, answer, c.text);
            result = answer ? "Y" : "N";
        } else {
            codec::Text text = "abc";
            input_line(5, 5, 8, "> ", 1, text);
            result = text.str();
        }
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(input_settings().last_key, c.last_key) << c.what;
        EXPECT_EQ(term().beeps, 0) << c.what;
    }
}

TEST_F(InputWidgetsTest, AFieldShorterThanItsTextScrolls) {
    // Five cells for a text of up to ten characters.
    codec::Text text = "abcdefgh";
    keys().type("ij");
    // The two letters bring the text to its ten places, and the field shows the last five. The
    // cursor has no place behind them and stays on j, at 12 + 4 = 16.
    EXPECT_THROW(input_line(10, 12, 5, "> ", 0, text, 10), platform::ScriptExhausted);
    EXPECT_EQ(text_at(12, 12, 5), "fghij");
    EXPECT_EQ(platform::cursor().col, 16) << "on the last place, the tenth";

    // The call that threw stored nothing, so this one starts from "abcdefgh" again. k and l fill
    // places nine and ten, and m replaces l.
    keys().type("klm");  // m: the text is full, its last place is overwritten
    keys().press(key::home);
    keys().press(key::right);
    keys().type(key::enter);
    input_line(10, 12, 5, "> ", 0, text, 10);
    EXPECT_EQ(text.view(), "abcdefghkm");
    EXPECT_EQ(text_at(12, 12, 5), "abcde") << "scrolled back to the cursor on b";

    // Insert mode: the text stops at its length; Home shows the start.
    input_settings().insert_mode = true;
    codec::Text short_text = "xy";
    keys().press(key::end);
    // In insert mode eight of these nine digits fit behind "xy" and the last one is dropped, not
    // written over the tenth place.
    keys().type("123456789");
    keys().press(key::home);
    EXPECT_THROW(input_line(10, 12, 5, "> ", 0, short_text, 10), platform::ScriptExhausted);
    EXPECT_EQ(text_at(12, 12, 5), "xy123");
    keys().press(key::end);
    keys().type(key::enter);
    codec::Text again = "xy";
    input_line(10, 12, 5, "> ", 0, again, 10);
    EXPECT_EQ(again.view(), "xy");  // nothing typed this time

    // A click on a cell of the scrolled field puts the cursor on the place
    // shown there.
    input_settings().insert_mode = false;
    // Behind nine characters the cursor is on the tenth place, so the five cells show places six
    // to ten: f, g, h, i and an empty one.
    codec::Text long_text = "abcdefghi";  // shown from f, behind the text
    MouseScript(term()).click(13, 12);       // the second cell: g
    keys().type("Z\r");
    input_line(10, 12, 5, "> ", 0, long_text, 10);
    EXPECT_EQ(long_text.view(), "abcdefZhi");
}

// A path text holds a whole path in the field; a text of the common
// capacity stops at its 255 characters.
TEST_F(InputWidgetsTest, APathFieldHoldsAWholePath) {
    const std::string typed = std::string(4000, 'p') + "/name.txt";
    codec::PathText path;
    keys().type(typed + "\r");
    input_line(10, 12, 12, "> ", 0, path, static_cast<int>(codec::PathText::capacity));
    EXPECT_EQ(path.view(), typed);
    // The cursor behind the text takes one of the 12 cells, which leaves 11 characters: the nine
    // of "/name.txt" and two p.
    EXPECT_EQ(text_at(12, 12, 11), "pp/name.txt") << "scrolled to the end";

    codec::PathText full;
    keys().type(std::string(4096, 'q') + "xyz\r");
    input_line(10, 12, 12, "> ", 0, full, static_cast<int>(codec::PathText::capacity));
    // The 4096 letters fill the text, so x, y and z are each written on the last place and only z
    // remains.
    EXPECT_EQ(full.view(), std::string(4095, 'q') + "z");

    codec::Text text;
    keys().type(std::string(300, 't') + "\r");
    // The length passed is larger than the text can hold, and the smaller of the two limits
    // applies.
    input_line(10, 12, 12, "> ", 0, text, 4096);
    EXPECT_EQ(text.size(), codec::Text::capacity);
}

TEST_F(InputWidgetsTest, ExitKeysEscAndTheRightButton) {
    InputSettings& s = input_settings();
    // Without Esc among the exit keys a plain Esc does nothing at all.
    codec::Text text = "keep";
    keys().keys({key::esc, 'x', key::enter});
    input_line(5, 5, 10, "> ", 1, text);
    EXPECT_EQ(text.str(), "keepx");
    EXPECT_EQ(term().beeps, 0);

    // The right button is refused unless it cancels.
    s.right_button_cancels = false;
    // With the option off the right button counts as a refused key: it beeps, and the input goes
    // on to take the y.
    keys().keys({key::mouse_right_button, 'y', key::enter});
    input_line(5, 5, 10, "> ", 1, text);
    EXPECT_EQ(text.str(), "keepxy");
    EXPECT_EQ(term().beeps, 1);
    // Refused keys are still ignored but make no sound, so the count stays at 1 after two more of
    // them.
    s.beep = false;
    keys().keys({key::mouse_right_button, key::f3, key::enter});
    input_line(5, 5, 10, "> ", 1, text);
    EXPECT_EQ(term().beeps, 1);

    // An exit key ends at once; characters from 128 up are typed, and a typed
    // character 133 is not the left mouse button.
    s.exit_keys = KeySet{key::f10, 133};
    // 0x85 is 133, the same number the set holds for the mouse button. It has to arrive as text
    // because it was typed and not pressed.
    keys().type("\xE9\x85\xFF");
    keys().press(key::f10);
    input_line(5, 5, 10, "> ", 1, text);
    EXPECT_EQ(text.str(), "keepxy\xE9\x85\xFF");
    EXPECT_EQ(s.last_key, key::f10);
}

TEST_F(InputWidgetsTest, CursorShapesStartAndRestore) {
    InputSettings& s = input_settings();
    move_cursor(3, 4);
    hide_cursor();
    codec::Text text = "abc";
    s.cursor_at_start = true;
    s.pad_char = 255;
    // The cursor starts on a, and Ins switches this input to insert mode, shown by the block
    // shape. Z moves "abc" one cell to the right, and the cursor follows to column 17.
    keys().keys({key::ins, 'Z'});
    EXPECT_THROW(input_line(10, 12, 6, "Name: ", 0, text), platform::ScriptExhausted);
    // Without a box: the prompt at (10, 12), the field from column 16.
    EXPECT_EQ(text_at(16, 12, 6), std::string("Zabc\xFF\xFF"));
    EXPECT_EQ(platform::cursor(), (platform::CursorState{17, 12, platform::CursorShape::block}));

    SetUp();
    move_cursor(3, 4);
    hide_cursor();
    // The text is still "abc", since the call before threw without storing, and the new SetUp has
    // put the start position and the pad character back to their defaults.
    keys().keys({'Z', key::enter});
    input_line(10, 12, 6, "Name: ", 0, text);
    // A completed input puts the cursor back where it was before, hidden as before. The shape
    // shown during the wait can then only be read from presented_cursor.
    EXPECT_EQ(platform::cursor(), (platform::CursorState{3, 4, platform::CursorShape::hidden}));
    EXPECT_EQ(text_at(16, 12, 6), "abcZ\xFA\xFA") << "the field drawn with its final text";
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::underline);
}

TEST_F(InputWidgetsTest, YesNoPrompt) {
    struct Case {
        bool start;
        std::vector<std::uint8_t> keys;
        bool answer;
        std::uint8_t last_key;
        int beeps;
    };
    using namespace key;
    // Y and N in either case end the prompt at once and are reported in upper case. Del and Alt-D
    // only change the shown answer to N and still need Enter. Esc and the right button leave the
    // variable as it was.
    const Case cases[] = {
        {true, {'n'}, false, 'N', 0},
        {false, {'y'}, true, 'Y', 0},
        {false, {'Y'}, true, 'Y', 0},
        {true, {enter}, true, enter, 0},
        {false, {enter}, false, enter, 0},
        {true, {del, enter}, false, enter, 0},
        {true, {alt_d, enter}, false, enter, 0},
        {true, {'x', '1', ins, enter}, true, enter, 3},  // refused
        {true, {esc}, true, esc, 0},
        {false, {mouse_right_button}, false, mouse_right_button, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        input_settings().exit_keys = KeySet{13, 27, 133};
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        bool answer = c.start;
        yes_no_prompt(20, 10, "Really? ", 1, answer);
        std::string keys_text;
        for (std::uint8_t k : c.keys)
            keys_text += std::to_string(k) + " ";
        EXPECT_EQ(answer, c.answer) << keys_text;
        EXPECT_EQ(input_settings().last_key, c.last_key) << keys_text;
        EXPECT_EQ(term().beeps, c.beeps) << keys_text;
    }
    // The field shows the answer; Ins does not switch to insert mode.
    SetUp();
    bool answer = true;
    // Insert mode would give input_line a block cursor. The prompt keeps the underline, both with
    // the setting on and after Ins.
    input_settings().insert_mode = true;
    keys().keys({key::ins});
    EXPECT_THROW(yes_no_prompt(20, 10, "Really? ", 1, answer), platform::ScriptExhausted);
    EXPECT_EQ(text_at(21, 10, 9), "Really? Y");
    EXPECT_EQ(platform::cursor(),
              (platform::CursorState{29, 10, platform::CursorShape::underline}));
}

TEST_F(InputWidgetsTest, SettingsCarryOverUntilReset) {
    InputSettings& s = input_settings();
    s.pad_char = '_';
    s.field_bg = 3;
    // Enter is not in this set and ends the first input nevertheless, so leaving it out does not
    // disable it.
    s.exit_keys = KeySet{27};
    codec::Text text;
    keys().keys({key::enter, key::esc});  // Enter ends it all the same
    input_line(5, 5, 4, "> ", 1, text);
    EXPECT_EQ(s.last_key, key::enter);
    keys().keys({key::esc});
    input_line(5, 5, 4, "> ", 1, text);
    // The second call was given no settings of its own, and its empty text shows all four cells
    // with the pad character and field_bg 3 chosen before the first call.
    EXPECT_EQ(text_at(8, 5, 4), "____");
    EXPECT_EQ(attr_at(8, 5), 0x30);
    EXPECT_EQ(s.last_key, key::esc);
    // s refers to the shared settings themselves, so the defaults are visible through it right
    // after the reset.
    reset_input_settings();
    const InputSettings fresh{};
    EXPECT_EQ(s.pad_char, 250);
    EXPECT_EQ(s.exit_keys, (KeySet{13, 133}));
    EXPECT_TRUE(s.right_button_cancels && s.beep && !s.insert_mode && !s.cursor_at_start);
    EXPECT_EQ(s.field_bg, fresh.field_bg);
    EXPECT_EQ(s.box_fg, 15);
}

}  // namespace
