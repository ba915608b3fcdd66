#include "screen/tag_list.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/fixed_text.hpp"
#include "platform/console.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/mouse_script.hpp"

namespace {

using velkor_test::HeadlessTest;
using velkor_test::KeyScript;
using velkor_test::MouseScript;
using namespace screen;

class TagListTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        prepare_display();
        // The reset follows prepare_display because the start-up colours depend on the display's
        // colour mode, as StartUpValuesAndMonochrome shows.
        reset_tag_list_settings();
        script_.emplace(term());
    }
    KeyScript& keys() { return *script_; }

    static void run(const std::vector<std::string>& items) {
        tag_list(items, static_cast<int>(items.size()));
    }
    static std::vector<std::string> numbered(int count) {
        std::vector<std::string> items;
        for (int i = 1; i <= count; ++i)
            items.push_back("item " + std::to_string(i));
        return items;
    }

    std::optional<KeyScript> script_;
};

// Only the first capital counts for the hot letter and the search, so "bob" and "cyril" have none.
// The longest name has 7 characters, which makes the frame 7 + 1 + 6 = 14 columns wide; the six
// items fill rows 8 to 13.
const std::vector<std::string> people = {"Alice", "bob", "Carol x", "cyril", "Dave", "Clara"};

TEST_F(TagListTest, LayoutColoursMarkersAndHotLetters) {
    // w = 8 (longest + 1); the frame is 14 wide, centred: columns 33 to 46.
    keys().keys({key::down, key::down, ' ', key::up, key::up});
    EXPECT_THROW(run(people), platform::ScriptExhausted);
    EXPECT_EQ(char_at(33, 7), 218);
    EXPECT_EQ(char_at(46, 7), 191);
    EXPECT_EQ(char_at(33, 14), 192);  // six rows: 8 to 13
    EXPECT_EQ(char_at(46, 14), 217);
    EXPECT_EQ(attr_at(33, 7), 0x1E);
    // Item 1, highlighted: markers at both ends, all in 15 on 4.
    EXPECT_EQ(char_at(34, 8), 16);
    EXPECT_EQ(text_at(35, 8, 10), "  Alice   ");
    EXPECT_EQ(char_at(45, 8), 17);
    EXPECT_TRUE(area_has_attr(34, 8, 45, 8, 0x4F));
    // Item 2's first letter stands out though it is small: "b" goes there.
    EXPECT_EQ(text_at(34, 9, 12), "   bob      ");
    EXPECT_EQ(attr_at(37, 9), 0x1F);
    EXPECT_TRUE(area_has_attr(38, 9, 45, 9, 0x17));
    // Item 3 is check-marked; its first capital stands out.
    EXPECT_EQ(char_at(35, 10), 251);
    EXPECT_EQ(text_at(37, 10, 8), "Carol x ");
    EXPECT_EQ(attr_at(37, 10), 0x1F);
    EXPECT_EQ(attr_at(38, 10), 0x17);
    EXPECT_EQ(attr_at(35, 10), 0x17);
    EXPECT_EQ(char_at(34, 10), ' ');
    // Only the first letter stands out, a capital later in the text not.
    EXPECT_EQ(attr_at(37, 11), 0x1F);
    EXPECT_EQ(attr_at(41, 10), 0x17);
    EXPECT_EQ(char_at(46, 8), 179) << "no scroll marks while everything fits";
}

// The frame is w + 6 columns wide. For w = 7 that is 13, so left 5 gives columns 5 to 17; with
// anchor_left off, left names the right edge, and 70 gives 58 to 70. A left of 0 centres the
// frame, a top of 0 puts it on row 7, and visible_rows 0 shows up to ten rows if they fit on the
// screen.
TEST_F(TagListTest, PlacementWidthAndRows) {
    struct Case {
        int left;
        bool anchor_left;
        int top, visible_rows, width;
        int count;
        int frame_left, frame_right, frame_top, frame_bottom;
    };
    // Items "item n": w = 7 (8 from item 10 up) unless width is set.
    const Case cases[] = {
        {5, true, 0, 0, 0, 3, 5, 17, 7, 11},
        {70, false, 0, 0, 0, 3, 58, 70, 7, 11},
        {0, true, 3, 0, 0, 12, 33, 46, 3, 14},  // ten rows shown
        {0, true, 3, 4, 0, 12, 33, 46, 3, 8},
        {0, true, 20, 0, 0, 12, 33, 46, 20, 25},  // shrinks to rows 21 to 24
        {0, true, 0, 0, 20, 3, 27, 52, 7, 11},
        {2, true, 0, 0, 3, 3, 2, 10, 7, 11},
    };
    for (const Case& c : cases) {
        SetUp();
        TagListSettings& s = tag_list_settings();
        s.left = c.left;
        s.anchor_left = c.anchor_left;
        s.top = c.top;
        s.visible_rows = c.visible_rows;
        s.width = c.width;
        keys().keys({key::enter});
        run(numbered(c.count));
        const std::string where =
            std::to_string(c.left) + "/" + std::to_string(c.top) + "/" + std::to_string(c.width);
        EXPECT_EQ(char_at(c.frame_left, c.frame_top), 218) << where << "\n" << dump();
        EXPECT_EQ(char_at(c.frame_right, c.frame_bottom), 217) << where;
        EXPECT_EQ(char_at(c.frame_left + 1, c.frame_top + 1), 16) << where;
        EXPECT_EQ(char_at(c.frame_right - 1, c.frame_top + 1), 17) << where;
    }
    // A width shorter than the items cuts them.
    EXPECT_EQ(text_at(6, 8, 4),
              "ite"
              "\x11");
}

// Four rows show eight items. The window moves only as far as the highlight needs, so four times
// Down from item 1 reaches item 5 and shifts the window by one. The marks replace the frame's
// right edge on the first and last item rows, each only while items are hidden on that side.
TEST_F(TagListTest, ScrollMarksFollowTheWindow) {
    tag_list_settings().visible_rows = 4;
    keys().keys({key::down, key::down, key::down, key::down});
    EXPECT_THROW(run(numbered(8)), platform::ScriptExhausted);
    // Items "item n": w = 7, the frame runs from column 33 to 45.
    // Rows 8 to 11 show items 2 to 5, item 5 highlighted at the bottom.
    EXPECT_EQ(text_at(37, 8, 6), "item 2");
    EXPECT_EQ(char_at(34, 11), 16);
    EXPECT_EQ(text_at(37, 11, 6), "item 5");
    EXPECT_EQ(char_at(45, 8), 24);
    EXPECT_EQ(char_at(45, 11), 25);
    EXPECT_EQ(attr_at(45, 8), 0x1E);

    // The list before ended by an exception, so a new script and fresh settings are needed;
    // visible_rows has to be set again after the reset.
    SetUp();
    tag_list_settings().visible_rows = 4;
    keys().keys({key::end});
    EXPECT_THROW(run(numbered(8)), platform::ScriptExhausted);
    EXPECT_EQ(text_at(37, 11, 6), "item 8");
    EXPECT_EQ(char_at(45, 8), 24);
    EXPECT_EQ(char_at(45, 11), 179);

    SetUp();
    tag_list_settings().visible_rows = 4;
    EXPECT_THROW(run(numbered(8)), platform::ScriptExhausted);
    EXPECT_EQ(char_at(45, 8), 179);
    EXPECT_EQ(char_at(45, 11), 25);
}

// Up and Down wrap only when the whole list is visible; 12 items need scrolling, so they stop at
// the ends. A page is the number of visible rows: with 4 rows, PgDn twice goes from 1 to 5 to 9,
// and PgUp from 20 gives 16. Paging stops at the first and last item.
TEST_F(TagListTest, Keys) {
    struct Case {
        int count, visible_rows;
        std::vector<std::uint8_t> keys;  // the last one ends the list
        int current;
        std::uint8_t last_key;
    };
    using namespace key;
    const Case cases[] = {
        {5, 0, {up, enter}, 5, enter},   // fits: Up wraps
        {12, 0, {up, enter}, 1, enter},  // scrolls: it stays
        {5, 0, {down, down, down, down, down, enter}, 1, enter},
        {12, 0, {end, down, enter}, 12, enter},
        {5, 0, {end, home, enter}, 1, enter},
        {5, 0, {pgdn, enter}, 5, enter},
        {5, 0, {end, pgup, enter}, 1, enter},
        {20, 4, {pgdn, pgdn, enter}, 9, enter},
        {20, 4, {end, pgup, enter}, 16, enter},
        {20, 4, {down, pgup, enter}, 1, enter},
        {20, 4, {end, up, pgdn, enter}, 20, enter},
        {5, 0, {esc}, 1, esc},
        {5, 0, {f1, tab, 'x', '1', enter}, 1, enter},  // other keys do nothing
    };
    for (const Case& c : cases) {
        SetUp();
        tag_list_settings().visible_rows = c.visible_rows;
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        run(numbered(c.count));
        std::string keys_text;
        for (std::uint8_t k : c.keys)
            keys_text += std::to_string(k) + " ";
        EXPECT_EQ(tag_list_settings().current_item, c.current) << keys_text;
        EXPECT_EQ(tag_list_settings().last_key, c.last_key) << keys_text;
        EXPECT_EQ(term().scripted_left(), 0u) << keys_text;
    }
}

// "item 1" ... centred: the frame spans columns 33 to 45 (to 46 from ten
// items on), the items stand on rows 8 on; on each row the marker cell is
// column 34, the check cell 35, the text from 37.
TEST_F(TagListTest, TheMouseHighlightsTogglesAndScrolls) {
    // Item n is on row 7 + n as long as the list has not scrolled. A press on the marker or check
    // cell flips the tag, while one on the blank or the text just moves the highlight. In the drag
    // the press marks item 1, and the release on row 12 leaves the highlight on item 5 without
    // marking it.
    struct Case {
        const char* what;
        int count, visible_rows;
        std::function<void(MouseScript&)> actions;
        int current;
        std::vector<int> marked;
        std::uint8_t last_key;
        bool tagging = true;
    };
    using namespace key;
    // The wheel moves three items per notch and does not wrap, even on a list that fits: there one
    // notch down goes from 1 to 4, and two back would reach -2 and stop at 1. With 12 items, ten
    // rows are shown, so the down mark is on row 17.
    const std::vector<Case> cases = {
        {"moving onto an item", 5, 0, [](MouseScript& m) { m.move(40, 10); }, 3, {}, enter},
        {"a click on an item's text", 5, 0, [](MouseScript& m) { m.click(40, 11); }, 4, {},
         enter},
        {"a click on its check cell", 5, 0, [](MouseScript& m) { m.click(35, 11); }, 4, {4},
         enter},
        {"on its marker cell", 5, 0, [](MouseScript& m) { m.click(34, 9); }, 2, {2}, enter},
        {"on the blank after the check cell", 5, 0, [](MouseScript& m) { m.click(36, 9); }, 2,
         {}, enter},
        {"a double click on the check cell flips twice", 5, 0,
         [](MouseScript& m) { m.double_click(35, 9); }, 2, {}, enter},
        {"without tagging", 5, 0, [](MouseScript& m) { m.click(35, 11); }, 4, {}, enter, false},
        {"the frame", 5, 0,
         [](MouseScript& m) {
             m.click(33, 10);
             m.click(45, 10);
             m.click(40, 7);
         },
         1, {}, enter},
        {"moving off the box leaves the highlight", 5, 0,
         [](MouseScript& m) {
             m.move(40, 10);
             m.move(70, 10);
         },
         3, {}, enter},
        {"a click outside is the left mouse button", 5, 0, [](MouseScript& m) { m.click(5, 5); },
         1, {}, mouse_left_button},
        {"the right button", 5, 0, [](MouseScript& m) { m.right_click(40, 10); }, 3, {},
         mouse_right_button},
        {"a drag from a check cell", 5, 0, [](MouseScript& m) { m.drag(35, 8, 35, 12); }, 5, {1},
         enter},
        {"the down mark scrolls by one", 12, 0, [](MouseScript& m) { m.click(46, 17); }, 2, {},
         enter},
        {"the up mark only while items are hidden above", 12, 0,
         [](MouseScript& m) { m.click(46, 8); }, 1, {}, enter},
        {"the wheel scrolls by three", 12, 0, [](MouseScript& m) { m.wheel(40, 12, 1); }, 4, {},
         enter},
        {"the wheel outside the box too, not past the end", 12, 0,
         [](MouseScript& m) { m.wheel(5, 5, 5); }, 12, {}, enter},
        {"the wheel on a list that fits", 5, 0,
         [](MouseScript& m) {
             m.wheel(40, 10, 1);
             m.wheel(40, 10, -2);
         },
         1, {}, enter},
    };
    for (const Case& c : cases) {
        SetUp();
        tag_list_settings().visible_rows = c.visible_rows;
        tag_list_settings().tagging = c.tagging;
        MouseScript mouse(term());
        c.actions(mouse);
        // Ends the list in the cases where the mouse did not. A last_key other than Enter shows
        // that a button ended it first.
        term().push_char(key::enter, 1000);
        run(numbered(c.count));
        const TagListSettings& s = tag_list_settings();
        EXPECT_EQ(s.current_item, c.current) << c.what;
        EXPECT_EQ(s.last_key, c.last_key) << c.what;
        std::vector<int> marked;
        // Collects the marked item numbers. The tags are indexed from 1, like the items.
        for (int i = 1; i <= c.count; ++i)
            if (s.tags[static_cast<std::size_t>(i)]) marked.push_back(i);
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

TEST_F(TagListTest, TheCallbacksSeeTheMouseAsTheKeyBrowserNeedsIt) {
    TagListSettings& s = tag_list_settings();
    // With Esc as the one exit key, the click outside the box goes to the callback and the list
    // carries on.
    s.exit_keys = KeySet{key::esc};
    std::vector<int> keys_seen, moves_seen;
    s.key_callback = [&keys_seen](std::uint8_t& k, int) { keys_seen.push_back(k); };
    s.highlight_moved = [&moves_seen](int item) { moves_seen.push_back(item); };
    MouseScript mouse(term());
    mouse.move(40, 10);         // item 3
    mouse.move(41, 10);         // the same item: no move
    mouse.click(35, 12);        // item 5, marked
    mouse.click(70, 20);        // outside: the left button, for the screen
    // One notch back takes three from item 5.
    mouse.wheel(40, 10, -1);    // back to item 2
    keys().keys({key::down});   // and a key, as before
    term().push_char(key::esc, 1000);
    run(people);
    // A second move within item 3 is not reported. Clicks on items and wheel turns show up as
    // moves, while the key callback gets the button pressed outside and the real keys.
    EXPECT_EQ(moves_seen, (std::vector<int>{3, 5, 2, 3}));
    EXPECT_EQ(keys_seen, (std::vector<int>{key::mouse_left_button, key::down, key::esc}));
    EXPECT_TRUE(s.tags[5]);
}

// A letter goes to the next other item whose text begins with it, in any
// case and with or without its accent, round from the last to the first.
TEST_F(TagListTest, LetterSearchCyclesToTheNextOtherItem) {
    struct Case {
        std::vector<std::string> items;
        std::vector<std::uint8_t> keys;
        int current;
    };
    // people: Alice, bob, Carol x, cyril, Dave, Clara.
    // accented: Élodie Lefèvre, Lars Berg, émile, Zoë, Ölund (CP437 cells).
    const std::vector<std::string> accented = {"\x90lodie Lef\x8Avre", "Lars Berg", "\x82mile",
                                               "Zo\x89", "\x99lund"};
    const Case cases[] = {
        {people, {'c'}, 3},
        {people, {'C', 'c'}, 4},
        {people, {'c', 'c', 'c'}, 6},
        {people, {'c', 'c', 'c', 'c'}, 3},  // round again
        {people, {'a'}, 1},                 // no other item begins with A
        {people, {'b'}, 2},                 // a small first letter counts
        {people, {'d', 'a'}, 1},
        {people, {'x'}, 1},  // a letter inside an item does not
        {accented, {'l'}, 2},
        {accented, {'e'}, 3},
        {accented, {'E', 'e'}, 1},
        {accented, {0x90}, 3},  // É typed
        {accented, {0x82, 0x82}, 1},
        {accented, {'o'}, 5},
        {accented, {0x94}, 5},  // ö typed: Ö
        {accented, {'z'}, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        for (std::uint8_t k : c.keys)
            keys().type(k);
        keys().type(key::enter);
        run(c.items);
        EXPECT_EQ(tag_list_settings().current_item, c.current)
            << c.items[0] << ": " << std::string(c.keys.begin(), c.keys.end());
    }
}

// Characters of the upper half of the code page, typed, are no mouse codes
// or function keys: "à" (133) ends no list, "ä" (132) is no right button.
TEST_F(TagListTest, TypedAccentedLettersAreNoKeysOfTheList) {
    TagListSettings& s = tag_list_settings();
    s.exit_keys = KeySet{key::enter, key::mouse_left_button};
    keys().type(0x85);
    keys().type(0x84);
    keys().type(key::enter);
    run(people);
    EXPECT_EQ(s.last_key, key::enter);
}

TEST_F(TagListTest, FoldedCells) {
    struct Case {
        std::uint8_t cell, folded;
    };
    const Case cases[] = {{'A', 'a'}, {'z', 'z'}, {0x80, 'c'}, {0x87, 'c'}, {0x90, 'e'},
                          {0x82, 'e'}, {0x8A, 'e'}, {0x99, 'o'}, {0x94, 'o'}, {0xA5, 'n'},
                          {0xA4, 'n'}, {0xE1, 's'}, {0x92, 'a'}, {0x98, 'y'}, {0xE4, 0xE5},
                          {0xE8, 0xED}, {'1', '1'}, {'-', '-'}, {0xC4, 0xC4}, {0x9C, 0x9C}};
    for (const Case& c : cases)
        EXPECT_EQ(folded_cell(c.cell), c.folded) << int(c.cell);
    EXPECT_TRUE(is_letter_or_digit(0x90));
    EXPECT_TRUE(is_letter_or_digit('7'));
    EXPECT_FALSE(is_letter_or_digit('('));
    EXPECT_FALSE(is_letter_or_digit(0xC4)) << "a box line";
}

// Runs the list four times on one settings object, so that the tests can tell what a call resets
// (tags, current item) from what it keeps (exit keys, toggle keys, check character).
TEST_F(TagListTest, CheckMarksExitAndToggleKeys) {
    TagListSettings& s = tag_list_settings();
    keys().keys({' ', key::down, ' ', key::down, ' ', ' ', key::enter});
    run(people);
    EXPECT_TRUE(s.tags[1]);
    EXPECT_TRUE(s.tags[2]);
    EXPECT_FALSE(s.tags[3]) << "two presses leave it unmarked";
    EXPECT_FALSE(s.tags[4]);

    // Every call starts unmarked; the settings stay as set.
    s.exit_keys = KeySet{13, 27};
    s.toggle_keys = KeySet{'+'};
    s.esc_leaves = false;
    s.check_char = 'v';
    // Space is no longer a toggle key, so the single '+' is what marks item 1; if both still
    // worked, they would cancel out. Esc ends the list because 27 is among the exit keys, although
    // esc_leaves is false.
    keys().keys({' ', '+', key::esc});
    run(people);
    EXPECT_EQ(s.last_key, key::esc);
    EXPECT_TRUE(s.tags[1]);
    EXPECT_FALSE(s.tags[2]);
    EXPECT_EQ(char_at(35, 8), 'v');

    // Esc outside the exit keys does nothing while esc_leaves is false.
    s.exit_keys = KeySet{13};
    keys().keys({key::esc, key::down, key::enter});
    run(people);
    EXPECT_EQ(s.current_item, 2);
    EXPECT_FALSE(s.tags[1]);

    // Without tagging the toggle keys only do what else they do.
    s.tagging = false;
    s.toggle_keys = KeySet{' ', 'c'};
    keys().keys({' ', 'c', key::enter});
    run(people);
    EXPECT_FALSE(s.tags[1]);
    EXPECT_EQ(s.current_item, 3) << "the letter still searches";
}

// 'j' arrives with item 1 and is changed to Down, so Space arrives with item 2 and marks it. F2
// does nothing in the list itself and ends it only through finish_list.
TEST_F(TagListTest, KeyCallbackCanChangeTheKeyAndFinishTheList) {
    TagListSettings& s = tag_list_settings();
    std::vector<std::pair<int, int>> seen;
    s.key_callback = [&seen](std::uint8_t& k, int item) {
        seen.emplace_back(k, item);
        if (k == 'j') k = key::down;
        if (k == key::f2) tag_list_settings().finish_list = true;
    };
    keys().keys({'j', ' ', key::f2});
    run(people);
    EXPECT_EQ(s.current_item, 2);
    EXPECT_TRUE(s.tags[2]);
    EXPECT_EQ(s.last_key, key::f2);
    const std::vector<std::pair<int, int>> expected = {{'j', 1}, {' ', 2}, {key::f2, 2}};
    EXPECT_EQ(seen, expected);

    // finish_list ends the list after the key has been acted on.
    seen.clear();
    s.key_callback = [](std::uint8_t& k, int) {
        // The flag is set before the list handles Space, yet item 2 still has to be marked.
        if (k == ' ') tag_list_settings().finish_list = true;
    };
    keys().keys({key::down, ' '});
    run(people);
    EXPECT_TRUE(s.tags[2]);
    // The callback is still installed but does not react to Enter, so a flag left over from the
    // run before would show.
    keys().keys({key::enter});
    run(people);
    EXPECT_EQ(s.last_key, key::enter) << "finish_list is cleared by every call";
}

// A callback that runs another list (a screen on top of this one, which
// sets the settings its own way) leaves this list as it was: its frame,
// colours, callbacks and marks, and its results when it ends.
TEST_F(TagListTest, AListRunByACallbackLeavesTheOuterListAsItWas) {
    TagListSettings& s = tag_list_settings();
    s.left = 2;
    s.top = 2;
    s.border_bg = colour::blue;
    s.normal_bg = colour::blue;
    s.exit_keys = KeySet{key::esc};
    std::vector<bool> inner_marks;
    s.key_callback = [&](std::uint8_t& k, int) {
        if (k != key::f3) return;
        // What the outer list's callback reads of its marks.
        EXPECT_TRUE(tag_list_settings().tags[6]);
        reset_tag_list_settings();
        TagListSettings& inner = tag_list_settings();
        inner.border_bg = colour::magenta;
        inner.normal_bg = colour::magenta;
        inner.exit_keys = KeySet{key::enter};
        tag_list(std::vector<std::string>{"one", "two"}, 2);
        inner_marks = tag_list_settings().tags;
    };
    const std::vector<std::string> eight = numbered(8);
    keys().keys({key::end, ' ', key::up, key::up, ' ', key::f3});
    keys().keys({' ', key::enter});  // the inner list: item 1 marked
    keys().keys({key::down, key::esc});
    run(eight);
    EXPECT_EQ(inner_marks, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(s.tags.size(), 9u);
    EXPECT_TRUE(s.tags[6]);
    EXPECT_TRUE(s.tags[8]);
    EXPECT_EQ(s.current_item, 7);
    EXPECT_EQ(s.last_key, key::esc);
    // Drawn at its own place in its own colours to the end.
    EXPECT_EQ(char_at(2, 2), 218);
    EXPECT_EQ(attr_at(2, 2), 0x1E);
    EXPECT_EQ(text_at(6, 8, 6), "item 6");
    EXPECT_EQ(char_at(4, 8), 251);
    EXPECT_EQ(text_at(6, 10, 6), "item 8");
    EXPECT_EQ(attr_at(6, 10), 0x1F) << "the last row as the outer list draws it";
}

// The mark column and the check asked before a mark is set, by key and by
// mouse; the list can start on another item.
TEST_F(TagListTest, MarkColumnMarkChecksAndTheStartItem) {
    TagListSettings& s = tag_list_settings();
    s.item_mark = [](int item) -> std::uint8_t { return item == 2 ? 'R' : 0; };
    std::vector<int> asked;
    s.may_mark = [&asked](int item) {
        asked.push_back(item);
        return item != 2;
    };
    s.start_item = 5;
    keys().keys({' ', key::up, ' ', key::up, key::up, ' ', ' ', ' '});
    MouseScript(term()).click(35, 9);  // item 2's check cell
    keys().keys({key::down, key::enter});
    run(people);
    EXPECT_EQ(asked, (std::vector<int>{5, 4, 2, 2, 2, 2}));
    EXPECT_TRUE(s.tags[5]);
    EXPECT_TRUE(s.tags[4]);
    EXPECT_FALSE(s.tags[2]);
    EXPECT_EQ(s.start_item, 0) << "used once";
    EXPECT_EQ(char_at(36, 9), 'R');
    EXPECT_EQ(attr_at(36, 9), 0x1C) << "light red where the row is not highlighted";
    EXPECT_EQ(char_at(36, 8), ' ');
}

// With no items the current item is 0, and movement, toggling and letters do nothing. Esc ends the
// list even though esc_leaves is false and Esc is not an exit key. The frame is 1 + 6 = 7 columns
// wide, 36 to 42.
TEST_F(TagListTest, NoItemsShowsAnEmptyFrameOneRowHigh) {
    TagListSettings& s = tag_list_settings();
    s.esc_leaves = false;
    keys().keys({key::down, ' ', 'a', key::esc});
    tag_list(std::vector<std::string>{}, 0);
    EXPECT_EQ(s.current_item, 0);
    EXPECT_EQ(s.last_key, key::esc);
    // w = 1: columns 36 to 42, rows 7 to 9.
    EXPECT_EQ(char_at(36, 7), 218);
    EXPECT_EQ(char_at(42, 9), 217);
    EXPECT_EQ(text_at(37, 8, 5), "     ");
    keys().keys({key::enter});
    tag_list(std::vector<std::string>{}, 0);
    EXPECT_EQ(s.last_key, key::enter);
}

TEST_F(TagListTest, StartUpValuesAndMonochrome) {
    // Changes a few settings first, so that the reset has something to undo.
    TagListSettings& s = tag_list_settings();
    s.left = 9;
    s.tagging = false;
    s.exit_keys = KeySet{27};
    reset_tag_list_settings();
    EXPECT_EQ(s.left, 0);
    EXPECT_TRUE(s.tagging);
    EXPECT_EQ(s.exit_keys, (KeySet{13, 133}));
    EXPECT_EQ(s.toggle_keys, KeySet{32});
    EXPECT_EQ(s.check_char, 251);
    EXPECT_EQ(s.border_fg, 14);
    EXPECT_EQ(s.border_bg, 1);

    term().set_colour(false);
    prepare_display();
    reset_tag_list_settings();
    EXPECT_EQ(s.border_fg, 15);
    EXPECT_EQ(s.border_bg, 0);
    keys().keys({key::enter});
    run(people);
    EXPECT_EQ(attr_at(33, 7), 0x0F);
    EXPECT_EQ(attr_at(36, 8), 0x0F);
    EXPECT_EQ(attr_at(38, 9), 0x07);
    EXPECT_EQ(attr_at(37, 10), 0x0F) << "hot letter, white on black";
}

TEST_F(TagListTest, FixedTextItemsBeyond255) {
    std::vector<codec::FixedText<23>> items(300, codec::FixedText<23>("x"));
    items[0] = "first";
    tag_list_settings().visible_rows = 3;
    keys().keys({key::end, ' ', key::up, ' ', key::enter});
    tag_list(items, 300);
    EXPECT_EQ(tag_list_settings().current_item, 299);
    EXPECT_EQ(tag_list_settings().tags.size(), 301u);
    EXPECT_TRUE(tag_list_settings().tags[300]);
    EXPECT_TRUE(tag_list_settings().tags[299]);
    EXPECT_FALSE(tag_list_settings().tags[255]);
}

// The highlight's moves, whatever makes them, are told after the list has
// acted; keys that do not move it are not.
TEST_F(TagListTest, EveryMoveOfTheHighlightIsTold) {
    // End on item 6 and the final PgDn find the highlight already there and report nothing, as do
    // Space and F1. 'D' goes to item 5, 'c' from there to Clara at 6, and the mouse back to 5.
    std::vector<int> told;
    tag_list_settings().highlight_moved = [&](int item) { told.push_back(item); };
    keys().keys({key::down, key::up, key::up, key::end, key::home, ' ', 'D', 'c', key::pgdn});
    MouseScript(term()).move(40, 12);  // onto item 5
    keys().keys({key::f1, key::enter});
    run(people);  // all six fit: Up on the first item wraps
    EXPECT_EQ(told, (std::vector<int>{2, 1, 6, 1, 5, 6, 5}));
    // The callback refers to a local vector, so it is removed before that vector goes out of
    // scope.
    tag_list_settings().highlight_moved = nullptr;
}

// A key callback moves the highlight with move_to: the list goes there as
// for any move and tells of it; an item outside the list is no move.
TEST_F(TagListTest, AKeyCallbackMovesTheHighlight) {
    TagListSettings& s = tag_list_settings();
    std::vector<int> told;
    s.highlight_moved = [&](int item) { told.push_back(item); };
    s.key_callback = [&](std::uint8_t& k, int) {
        if (k == 'x') s.move_to = 4;
        if (k == 'y') s.move_to = 99;
        // Clearing the key keeps the list from also searching for the letter; the move comes from
        // move_to alone.
        if (k == 'x' || k == 'y') k = 0;
    };
    keys().keys({'x', 'y', key::down, key::enter});
    run(people);
    // Item 99 does not exist, so no move is reported, and Down goes on from item 4 to 5.
    EXPECT_EQ(told, (std::vector<int>{4, 5}));
    EXPECT_EQ(s.current_item, 5);
    // The request is used up: move_to is back at 0, which stands for no move.
    EXPECT_EQ(s.move_to, 0);
    s.highlight_moved = nullptr;
    s.key_callback = nullptr;
}

}  // namespace
