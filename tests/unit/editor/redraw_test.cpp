// Which rows a key draws again: the editor redraws only what a key changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_keys.hpp"
#include "editor/editor_screen.hpp"
#include "editor_text.hpp"
#include "platform/console.hpp"
#include "screen/primitives.hpp"
#include "support/headless.hpp"

namespace {

using namespace editor;
using editor_test::text_of;

constexpr std::uint8_t sentinel = '#';

class RedrawTest : public velkor_test::HeadlessTest {
  protected:
    // Draws the whole editor screen, marks every row with a character that
    // the editor never draws, runs one key as the editing loop does, and
    // returns the rows drawn again.
    std::vector<int> rows_drawn(EditorState& s, codec::PcKey key) {
        s.redraw = redraw::all;
        draw_requested(s);
        place_cursor(s);
        for (int row = 1; row <= 25; ++row)
            screen::put_char(80, row, 7, 0, sentinel);
        handle_key(s, key);
        draw_requested(s);
        place_cursor(s);
        std::vector<int> rows;
        for (int row = 1; row <= 25; ++row)
            if (char_at(80, row) != sentinel) rows.push_back(row);
        return rows;
    }
};

TEST_F(RedrawTest, TypingDelAndBackspaceDrawOnlyTheCursorsRow) {
    EditorState s = text_of({"first", "second line", "third"});
    editor_test::cursor_at(s, 2, 4);
    EXPECT_EQ(rows_drawn(s, {'x', 0}), std::vector<int>{4});
    EXPECT_EQ(rows_drawn(s, {0, 83}), std::vector<int>{4});  // Del
    EXPECT_EQ(rows_drawn(s, {8, 0}), std::vector<int>{4});   // Backspace
    EXPECT_EQ(rows_drawn(s, {0, 77}), std::vector<int>{});   // Right: the cursor only
    EXPECT_EQ(row_text(4).substr(0, 11), "secnd line ");
}

TEST_F(RedrawTest, InsDrawsTheTitleAndRulerEnterAndColoursMore) {
    EditorState s = text_of({"first", "second"});
    EXPECT_EQ(rows_drawn(s, {0, 82}), (std::vector<int>{1, 2}));  // Ins
    std::vector<int> text_rows;
    for (int row = 3; row <= 25; ++row)
        text_rows.push_back(row);
    s.insert_mode = true;
    EXPECT_EQ(rows_drawn(s, {13, 0}), text_rows);  // Enter
    std::vector<int> all{1, 2};
    all.insert(all.end(), text_rows.begin(), text_rows.end());
    EXPECT_EQ(rows_drawn(s, {0, 33}), all);  // Alt-F
    EXPECT_EQ(rows_drawn(s, {127, 0}), all);  // Ctrl-Backspace

    // A word wrap moves text to a new line: the text rows.
    EditorState w = text_of({std::string(70, 'a') + " bbbbbbb"});
    editor_test::cursor_at(w, 1, 78);
    EXPECT_EQ(rows_drawn(w, {'c', 0}), text_rows);
}

}  // namespace
