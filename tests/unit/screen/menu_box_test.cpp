/*
 * Runs menu_box on a scripted terminal and compares the drawn box, the chosen item and the exit
 * code with values worked out by hand. Input is queued before the call, because the menu returns
 * once a key, a mouse action or the callback has ended it. Tests with a table call SetUp again for
 * each case, so that neither cells nor unread input reach the next one. Except where removal
 * itself is tested, the box stays on the screen, and the layout checks read the cells as the menu
 * left them.
 */
#include "screen/menu_box.hpp"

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

class MenuBoxTest : public HeadlessTest {
  protected:
    // The order matters: the terminal of the base class comes first, then the mouse, then the
    // display that is prepared for it, and last the key script that writes to this terminal.
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        prepare_display();
        script_.emplace(term());
    }
    KeyScript& keys() { return *script_; }

    // Builds a menu with default placement and colours and a single-line frame. Tests change
    // fields on the result, not before, because the defaults would overwrite them.
    static MenuDefinition menu_of(const std::vector<std::string>& items) {
        MenuDefinition m;
        menu_defaults(m);
        m.border_style = 1;
        for (std::size_t i = 0; i < items.size(); ++i)
            m.items[i] = items[i];
        // The count is kept apart from the items and decides how many of them the menu has.
        m.item_count = static_cast<int>(items.size());
        return m;
    }

    // Runs the menu with the box left on the screen.
    void run(const MenuDefinition& m, int& choice, int& exit_code) {
        // The choice goes in as the item to highlight first and comes back as the item at the end.
        // The exit code comes back as 0 for a choice, 1 for leaving, or the value that a callback
        // has set.
        menu_box(m, false, choice, exit_code);
    }

    // Optional because it needs the terminal, which is ready only once the base SetUp has run.
    // Each further SetUp replaces it.
    std::optional<KeyScript> script_;
};

// The two leading spaces belong to the text, so the number 1 and its own space give "1   Encrypt a
// Message". The longest item has 35 characters, 37 with its number, and sets the width of the box.
const std::vector<std::string> five = {"  Encrypt a Message", "  Decrypt a Message/Check Signature",
                                       "  Conventionally Encrypt a File", "  Key Management",
                                       "  Quit"};

// The width is 2 * 5 + 37 + 3 = 50, which puts the centred frame at columns 15 and 65. Its rows
// are 8 for the top edge, 9 for the title, 10 blank, 11 to 15 for the items, 16 blank and 17 for
// the bottom edge.
TEST_F(MenuBoxTest, FiveItemMenuWithTitleLaysOutAsTheMainMenu) {
    MenuDefinition m = menu_of(five);
    m.border_style = 2;
    m.title = "Main Menu";
    keys().keys({key::down, key::enter});
    int choice = 1, exit_code = -1;
    run(m, choice, exit_code);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(exit_code, 0);
    // These are the four corners of the double-line frame in the PC character set.
    EXPECT_EQ(char_at(15, 8), 201);
    EXPECT_EQ(char_at(65, 8), 187);
    EXPECT_EQ(char_at(15, 17), 200);
    EXPECT_EQ(char_at(65, 17), 188);
    // An attribute holds the background in its high digit and the foreground in its low one, so
    // 0x1C is colour 12 on colour 1.
    EXPECT_EQ(attr_at(15, 12), 0x1C);
    // The nine characters fill columns 36 to 44 and leave 20 blank cells on either side inside the
    // frame.
    EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
    EXPECT_EQ(attr_at(36, 9), 0x1F);
    EXPECT_TRUE(area_has_attr(16, 10, 64, 10, 0x17));
    EXPECT_EQ(text_at(16, 16, 49), std::string(49, ' '));
    // Items begin at left + margin + 2 = 15 + 5 + 2 = 22 and are padded to the longest, here 21 +
    // 16 = 37 characters. The column before them belongs to the marker.
    EXPECT_EQ(text_at(22, 11, 37), "1   Encrypt a Message" + std::string(16, ' '));
    EXPECT_EQ(text_at(22, 12, 37), "2   Decrypt a Message/Check Signature");
    EXPECT_EQ(text_at(22, 15, 37), "5   Quit" + std::string(29, ' '));
    EXPECT_EQ(attr_at(22, 11), 0x17);
    EXPECT_EQ(char_at(21, 11), ' ');
    // The highlight as the menu ended: item 2.
    EXPECT_EQ(char_at(21, 12), 16);
    // The marker has a colour of its own on the highlight's background. The bar behind the text
    // covers all 37 columns, not just the length of the item.
    EXPECT_EQ(attr_at(21, 12), 0x4C);
    EXPECT_TRUE(area_has_attr(22, 12, 58, 12, 0x4F));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::startup)
        << "the cursor shape comes back";
}

// The style asked for gives way when the items outnumber its labels: digits reach 9, function keys
// 10 and letters 26. An unknown style such as 7 numbers nothing. With ten function keys, "F1" gets
// an extra space so that its text lines up with that of "F10".
TEST_F(MenuBoxTest, NumberingStyles) {
    struct Case {
        std::uint8_t style;
        int count;
        std::string first, tenth;  // numbered items 1 and 10 (when there is one)
    };
    const Case cases[] = {
        {menu_prefix::digits, 3, "1 A", ""},
        {menu_prefix::digits, 10, "F1  A", "F10 J"},  // digits become function keys
        {menu_prefix::digits, 11, "A A", "J J"},      // and letters above ten items
        {menu_prefix::function_keys, 4, "F1 A", ""},
        {menu_prefix::function_keys, 12, "A A", "J J"},
        {menu_prefix::letters, 3, "A A", ""},
        {menu_prefix::first_capital, 3, "A", ""},
        {menu_prefix::none, 3, "A", ""},
        {menu_prefix::digits, 27, "A", "J"},  // more than 26 items: no numbering
        {7, 3, "A", ""},
    };
    for (const Case& c : cases) {
        // Starts each case on a new screen, since the box of the case before is still drawn.
        SetUp();
        std::vector<std::string> items;
        for (int i = 0; i < c.count; ++i)
            items.emplace_back(1, static_cast<char>('A' + i % 26));
        MenuDefinition m = menu_of(items);
        m.prefix_style = c.style;
        // With the frame at row 1 and column 1 and no margin, item 1 lies at column 3 of row 2 and
        // item 10 on row 11. Zero for top or left would centre the box instead.
        m.top = 1;
        m.margin = 0;
        m.left = 1;
        keys().keys({key::enter});
        int choice = 1, exit_code = 0;
        run(m, choice, exit_code);
        // Items start at column left + margin + 2, right under the frame.
        EXPECT_EQ(text_at(3, 2, static_cast<int>(c.first.size())), c.first)
            << int(c.style) << " " << c.count;
        if (!c.tenth.empty()) {
            EXPECT_EQ(text_at(3, 11, static_cast<int>(c.tenth.size())), c.tenth)
                << int(c.style) << " " << c.count;
        }
    }
}

// The height t is the items plus two frame rows; with headings it also has their h rows, the last
// of them blank, and one blank row under the items. Title and subtitle over three items give 3 + 2
// + 3 + 1 = 9. Centring puts the top at (25 - t) / 2 + 1 in whole numbers: 9 for t = 9 and 11 for
// t = 5.
TEST_F(MenuBoxTest, WidthCentringTheRightEdgeAndHeadingRows) {
    struct Case {
        int left, top;
        std::string title, subtitle;
        int count;
        int frame_left, frame_right, frame_top, frame_bottom, first_item_row;
    };
    // Items "Item n" (6 characters), numbered "n Item n" (8): b = 2 * 5 + 8 + 3 = 21.
    const Case cases[] = {
        {0, 0, "", "", 3, 29, 50, 11, 15, 12},         // no headings: t = 5
        {0, 0, "Title", "", 3, 29, 50, 9, 16, 12},     // h = 2, t = 8
        {0, 0, "Title", "Sub", 3, 29, 50, 9, 17, 13},  // h = 3, t = 9
        {0, 0, "", "Sub", 2, 29, 50, 10, 16, 13},      // h = 2, t = 7
        {4, 6, "", "", 2, 4, 25, 6, 9, 7},
        {59, 3, "", "", 2, 60, 80, 3, 6, 4},  // 59 + 21 reaches 80: ends at 80
        {58, 3, "", "", 2, 58, 79, 3, 6, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<std::string> items;
        for (int i = 1; i <= c.count; ++i)
            items.push_back("Item " + std::to_string(i));
        MenuDefinition m = menu_of(items);
        m.left = c.left;
        m.top = c.top;
        m.title = c.title;
        m.subtitle = c.subtitle;
        keys().keys({key::enter});
        int choice = 1, exit_code = 0;
        run(m, choice, exit_code);
        const std::string where = std::to_string(c.left) + "," + c.title + "," + c.subtitle;
        EXPECT_EQ(char_at(c.frame_left, c.frame_top), 218) << where << "\n" << dump();
        EXPECT_EQ(char_at(c.frame_right, c.frame_top), 191) << where;
        EXPECT_EQ(char_at(c.frame_left, c.frame_bottom), 192) << where;
        EXPECT_EQ(char_at(c.frame_right, c.frame_bottom), 217) << where;
        // The text starts 7 columns from the frame, which is the margin of 5 plus 2, and the
        // marker stands one column before it.
        EXPECT_EQ(text_at(c.frame_left + 7, c.first_item_row, 8), "1 Item 1") << where;
        EXPECT_EQ(char_at(c.frame_left + 6, c.first_item_row), 16) << where;
        if (!c.title.empty()) {
            EXPECT_EQ(text_at(c.frame_left + 8, c.frame_top + 1, 5), "Title") << where;
            EXPECT_EQ(attr_at(c.frame_left + 8, c.frame_top + 1), 0x1F) << where;
        }
        if (!c.subtitle.empty()) {
            // The subtitle moves up to the first row under the frame when there is no title.
            const int row = c.frame_top + (c.title.empty() ? 1 : 2);
            EXPECT_EQ(text_at(c.frame_left + 9, row, 3), "Sub") << where;
        }
    }
}

TEST_F(MenuBoxTest, MonochromeDefaults) {
    // SetUp has already prepared the display in colour, so it is prepared again after the change.
    term().set_colour(false);
    prepare_display();
    MenuDefinition m;
    // Set before the defaults to show that menu_defaults clears a title that was there.
    m.title = "x";
    menu_defaults(m);
    EXPECT_TRUE(m.title.empty());
    EXPECT_EQ(m.highlight_fg, 15);
    EXPECT_EQ(m.highlight_bg, 0);
    EXPECT_EQ(m.normal_fg, 7);
    EXPECT_EQ(m.normal_bg, 0);
    EXPECT_EQ(m.border_fg, 15);
    EXPECT_EQ(m.border_style, 5);
    EXPECT_EQ(m.margin, 5);
    EXPECT_TRUE(m.esc_leaves);
    m = menu_of(five);
    m.title = "T";
    keys().keys({key::enter});
    int choice = 1, exit_code = 0;
    run(m, choice, exit_code);
    // Enter comes at once, so item 1 on row 11 is still highlighted. Without colour the highlight
    // is only brighter, 0x0F against 0x07 for the other items, and the marker shares its
    // attribute.
    EXPECT_EQ(attr_at(15, 8), 0x0F);
    EXPECT_EQ(attr_at(22, 12), 0x07);
    EXPECT_EQ(attr_at(22, 11), 0x0F);
    EXPECT_EQ(attr_at(21, 11), 0x0F);
}

// Right and Space move like Down, Left moves like Up, and both directions wrap round: Up from item
// 1 of 5 goes to item 5. A digit that names an item chooses it without Enter, while keys that name
// none are passed over.
TEST_F(MenuBoxTest, Keys) {
    struct Case {
        std::vector<std::uint8_t> keys;  // below 128 typed, else pressed
        bool esc_leaves;
        int start;
        int choice, exit_code;
    };
    using namespace key;
    const Case cases[] = {
        {{down, enter}, true, 1, 2, 0},
        {{up, enter}, true, 1, 5, 0},  // from the first to the last
        {{down, enter}, true, 5, 1, 0},
        {{left, enter}, true, 1, 5, 0},
        {{right, space, enter}, true, 1, 3, 0},
        {{space, enter}, true, 5, 1, 0},
        {{end, enter}, true, 2, 5, 0},
        {{end, home, enter}, true, 2, 1, 0},
        {{'7', '3'}, true, 1, 3, 0},  // no item 7; 3 chooses at once
        {{'0', 'x', f1, '1'}, true, 4, 1, 0},
        {{esc}, true, 2, 2, 1},
        {{esc, enter}, false, 2, 5, 0},  // Esc moves to the last item
        {{enter}, true, 9, 1, 0},  // a start outside the items is item 1
    };
    for (const Case& c : cases) {
        SetUp();
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        MenuDefinition m = menu_of(five);
        m.esc_leaves = c.esc_leaves;
        // The exit code starts at a value the menu does not give in these cases, so a 0 or 1
        // afterwards was really written.
        int choice = c.start, exit_code = -1;
        run(m, choice, exit_code);
        std::string keys_text;
        for (std::uint8_t k : c.keys)
            keys_text += std::to_string(k) + " ";
        EXPECT_EQ(choice, c.choice) << keys_text;
        EXPECT_EQ(exit_code, c.exit_code) << keys_text;
        // The menu must have read every key of the case, so it did not end early, for example at
        // the '7' before the '3'.
        EXPECT_EQ(term().scripted_left(), 0u) << keys_text;
    }
}

// The five items without a title: the frame spans columns 15 to 65 and rows
// 10 to 16, the items rows 11 to 15.
TEST_F(MenuBoxTest, TheMouseHighlightsAndChoosesWhatItPointsAt) {
    struct Case {
        const char* what;
        std::function<void(MouseScript&)> actions;
        bool esc_leaves;
        bool title;  // "Main Menu": the frame from row 8, the title on row 9
        int choice, exit_code;
    };
    // Item n is on row 10 + n, so a click on row 14 chooses item 4. Where a case expects only a
    // highlight or no effect, the Enter queued later makes the choice and so reveals which item
    // was highlighted. The wheel stops at the ends of the list: two steps down from item 1 go to 4
    // and then to 5, and one step back goes to 5 - 3 = 2.
    const std::vector<Case> cases = {
        {"a click on item 4 chooses it", [](MouseScript& m) { m.click(30, 14); }, true, false, 4,
         0},
        {"the inside of the frame on an item's row counts",
         [](MouseScript& m) { m.click(16, 13); }, true, false, 3, 0},
        {"a double click chooses once", [](MouseScript& m) { m.double_click(30, 12); }, true,
         false, 2, 0},
        {"moving onto an item highlights it", [](MouseScript& m) { m.move(50, 14); }, true, false,
         4, 0},
        {"and moving off the box leaves it there",
         [](MouseScript& m) {
             m.move(50, 12);
             m.move(5, 5);
         },
         true, false, 2, 0},
        {"the frame", [](MouseScript& m) { m.click(15, 12); }, true, false, 1, 0},
        {"the top edge", [](MouseScript& m) { m.double_click(30, 10); }, true, false, 1, 0},
        {"outside the box", [](MouseScript& m) { m.click(70, 13); }, true, false, 1, 0},
        {"the title and the blank rows",
         [](MouseScript& m) {
             // With the title the frame starts on row 8, so these three rows lie inside the box
             // but hold no item.
             m.click(40, 9);
             m.click(40, 10);
             m.click(40, 16);
         },
         true, true, 1, 0},
        {"a drag ends on an item without choosing it",
         [](MouseScript& m) { m.drag(15, 11, 30, 13); }, true, false, 3, 0},
        {"the wheel moves by three", [](MouseScript& m) { m.wheel(30, 11, 1); }, true, false, 4,
         0},
        {"not past the last item", [](MouseScript& m) { m.wheel(5, 5, 2); }, true, false, 5, 0},
        {"and back", [](MouseScript& m) { m.wheel(5, 5, 2), m.wheel(5, 5, -1); }, true, false, 2,
         0},
        {"the right button leaves", [](MouseScript& m) { m.right_click(5, 5); }, true, false, 1,
         1},
        {"or goes to the last item", [](MouseScript& m) { m.right_click(30, 12); }, false, false,
         5, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        MouseScript mouse(term());
        c.actions(mouse);
        // Ends the menu in the cases where the mouse has not. The delay lets the mouse actions be
        // handled first.
        term().push_char(key::enter, 1000);  // chooses, when the mouse did not
        MenuDefinition m = menu_of(five);
        m.esc_leaves = c.esc_leaves;
        if (c.title) m.title = "Main Menu";
        int choice = 1, exit_code = -1;
        run(m, choice, exit_code);
        EXPECT_EQ(choice, c.choice) << c.what;
        EXPECT_EQ(exit_code, c.exit_code) << c.what;
    }
}

// The move highlights item 3 on row 13, and the click outside the box does nothing. Neither
// reaches the callback. The right click does, and then leaves the menu with exit code 1 and the
// hovered item as the choice, so the Esc behind it is not needed.
TEST_F(MenuBoxTest, TheHoverShowsAndTheCallbackSeesOnlyKeysAndTheRightButton) {
    std::vector<int> seen;
    MenuDefinition m = menu_of(five);
    m.key_callback = [&seen](std::uint8_t& k, int, int&) { seen.push_back(k); };
    MouseScript mouse(term());
    mouse.move(30, 13);
    mouse.click(70, 5);
    mouse.right_click(30, 13);
    term().push_char(key::esc, 1000);
    int choice = 1, exit_code = 0;
    run(m, choice, exit_code);
    EXPECT_EQ(seen, (std::vector<int>{key::mouse_right_button}));
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(choice, 3);
    EXPECT_EQ(term().presented[platform::cell_index(21, 13)].ch, 16) << "the marker on item 3";
}

// The display is prepared a second time because SetUp did it with a mouse. The click on item 4
// then has no effect, and Enter chooses item 1.
TEST_F(MenuBoxTest, WithoutAMouseOnlyKeysCount) {
    term().set_mouse(false);
    prepare_display();
    MouseScript(term()).click(30, 14);
    term().push_char(key::enter, 1000);
    int choice = 1, exit_code = -1;
    run(menu_of(five), choice, exit_code);
    EXPECT_EQ(choice, 1);
}

// No Enter is queued, so the last key of each case must choose by itself. Letters work in either
// case, digits also work beside function keys, and a key without an item, such as F6 with five
// items, is passed over.
TEST_F(MenuBoxTest, LetterAndFunctionKeyChoices) {
    struct Case {
        std::uint8_t style;
        std::vector<std::uint8_t> keys;
        int start, choice;
    };
    const std::vector<std::string> items = {"Add a key", "view Keys", "Remove", "keep it", "Quit"};
    const Case cases[] = {
        {menu_prefix::letters, {'z', 'c'}, 1, 3},
        {menu_prefix::letters, {'E'}, 1, 5},
        {menu_prefix::function_keys, {key::f6, key::f4}, 1, 4},
        {menu_prefix::function_keys, {'2'}, 1, 2},
        // First capital letters: "view Keys" and "keep it" have K and none.
        {menu_prefix::first_capital, {'k'}, 1, 2},
        {menu_prefix::first_capital, {'x', 'q'}, 1, 5},
        {menu_prefix::first_capital, {'a'}, 3, 1},  // cycling round
        {menu_prefix::first_capital, {'r'}, 3, 3},  // from the highlighted item itself
        {menu_prefix::digits, {'c', '4'}, 1, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        MenuDefinition m = menu_of(items);
        m.prefix_style = c.style;
        int choice = c.start, exit_code = -1;
        run(m, choice, exit_code);
        EXPECT_EQ(choice, c.choice) << int(c.style);
        EXPECT_EQ(exit_code, 0) << int(c.style);
        EXPECT_EQ(term().scripted_left(), 0u) << int(c.style);
    }
}

// The callback gets each key with the item highlighted at that moment. F1 and '9' choose nothing
// here; 'm' is recorded on item 1 and then turned into Down, so the later keys are seen on item 2.
// For 'q' the key becomes 0 and the exit code 7, which ends the menu with item 2 as the choice.
TEST_F(MenuBoxTest, KeyCallbackRunsFirstAndCanEndTheMenu) {
    std::vector<std::pair<int, int>> seen;  // key, item
    MenuDefinition m = menu_of(five);
    m.key_callback = [&seen](std::uint8_t& k, int item, int& exit_code) {
        seen.emplace_back(k, item);
        if (k == 'q') {
            k = 0;
            exit_code = 7;
        }
        if (k == 'm') k = key::down;  // the menu acts on the key as changed
    };
    keys().keys({key::f1, 'm', '9', 'q', key::enter});
    int choice = 1, exit_code = 0;
    run(m, choice, exit_code);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(exit_code, 7);
    const std::vector<std::pair<int, int>> expected = {{key::f1, 1}, {'m', 1}, {'9', 2}, {'q', 2}};
    EXPECT_EQ(seen, expected) << "Enter was not read";
}

TEST_F(MenuBoxTest, RemoveWhenDoneGivesBackTheScreenAndCursor) {
    // Fills the screen with a pattern the menu does not draw, so that any cell not given back
    // would show in the comparison.
    fill_area(1, 1, 80, 25, 2, 3, 'x');
    move_cursor(7, 9);
    normal_cursor();
    const platform::CellGrid before = platform::cells_view();
    MenuDefinition m = menu_of(five);
    // Turns the cursor on in the middle of the run, to check that the menu hides it again after
    // each callback.
    m.key_callback = [](std::uint8_t&, int, int&) { normal_cursor(); };
    keys().keys({key::down});
    term().push_char(key::enter, 100);
    int choice = 1, exit_code = 0;
    menu_box(m, true, choice, exit_code);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(platform::cells_view(), before);
    EXPECT_EQ(platform::cursor(), (platform::CursorState{7, 9, platform::CursorShape::underline}));
    // While it ran the cursor was hidden, also after the callback.
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::hidden);
    // The presented picture is the last one shown while the menu ran, although the cells have been
    // given back by now. Down had moved the marker to item 2 on row 12.
    EXPECT_EQ(term().presented[platform::cell_index(21, 12)].ch, 16);
}

// With no items the choice becomes 0, even from a start of 3. Down and 'x' do nothing, Enter ends
// the menu with exit code 0 and Esc with 1, so a caller has to expect a choice of 0.
TEST_F(MenuBoxTest, EmptyMenuEndsOnEnterOrEsc) {
    MenuDefinition m = menu_of({});
    keys().keys({key::down, 'x', key::enter});
    int choice = 3, exit_code = -1;
    run(m, choice, exit_code);
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(exit_code, 0);
    keys().keys({key::esc});
    run(m, choice, exit_code);
    EXPECT_EQ(exit_code, 1);
}

}  // namespace
