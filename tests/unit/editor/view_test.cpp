/*
 * Drives the editor with keys and clicks on a headless screen and checks which part of the text is
 * in view and where the cursor lands. Text lines occupy rows 3 to 25, so 23 of them show at once,
 * below the title and the ruler. A screen position follows from the state: the row is cursor_line
 * - top_line + 3 and the column is cursor_column - left_column + 1. The checks read the state for
 * the text position and the console for the screen position, which is current only after
 * place_cursor.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "editor/editor_keys.hpp"
#include "editor/editor_screen.hpp"
#include "editor_text.hpp"
#include "platform/console.hpp"
#include "support/headless.hpp"

namespace {

using namespace editor;
using editor_test::Lines;
using editor_test::lines_of;
using editor_test::text_of;

// Scan codes of extended keys; they count as such only when the character code beside them is 0,
// as keys() sends them.
constexpr std::uint8_t right = 77, left = 75, end = 79, up = 72, down = 80, page_up = 73,
                       page_down = 81, ctrl_page_up = 132, ctrl_page_down = 118;

// The text of each line names its own number, counted from 1, so a check of *s.current shows
// whether it points to the line that cursor_line claims.
Lines numbered(int n) {
    Lines lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

class ViewTest : public velkor_test::HeadlessTest {
  protected:
    // Keys as the editing loop hands them on: the cursor is placed before
    // each, and once more after the last.
    void keys(EditorState& s, std::initializer_list<std::uint8_t> scans, int times = 1) {
        for (int i = 0; i < times; ++i) {
            for (std::uint8_t scan : scans) {
                place_cursor(s);
                handle_key(s, {0, scan});
                draw_requested(s);
            }
        }
        // Without this last call the console cursor would still be where it was before the final
        // key.
        place_cursor(s);
    }
    static int screen_col() { return platform::cursor().col; }
    static int screen_row() { return platform::cursor().row; }
};

TEST_F(ViewTest, TheViewFollowsTheCursorAcrossLongLines) {
    EditorState s = text_of({"short", std::string(120, 'x')});
    keys(s, {right}, 77);  // column 78: the last one shown
    EXPECT_EQ(s.left_column, 1);
    EXPECT_EQ(screen_col(), 78);
    // One step past column 78 shifts the view by 10, not by 1: the left column becomes 11 and the
    // cursor shows at 79 - 11 + 1 = 69.
    keys(s, {right});  // column 79
    EXPECT_EQ(s.left_column, 11);
    EXPECT_EQ(screen_col(), 69);
    keys(s, {right}, 10);  // column 89
    EXPECT_EQ(s.left_column, 21);
    EXPECT_EQ(screen_col(), 69);
    // From column 89, 40 steps would reach 129, but Right stops at 120 although the line has only
    // 5 characters. The view shifts at columns 99, 109 and 119, which takes the left column from
    // 21 to 51.
    keys(s, {right}, 40);  // held past 120: it stops there
    EXPECT_EQ(s.cursor_column, 120);
    EXPECT_EQ(s.left_column, 51);
    EXPECT_EQ(screen_col(), 70);
    EXPECT_EQ(lines_of(s)[0], "short") << "moving changes no text";

    // End goes behind the last character, however long the line.
    EditorState t = text_of({std::string(120, 'x')});
    // A jump places the view differently from single steps. Column 121 would still fit with left
    // column 51, at screen column 71, yet End gives left column 61 and screen column 61.
    keys(t, {end});
    EXPECT_EQ(t.cursor_column, 121);
    EXPECT_EQ(t.left_column, 61);
    EXPECT_EQ(screen_col(), 61);
    EditorState w = text_of({std::string(100000, 'w')});
    keys(w, {end});
    EXPECT_EQ(w.cursor_column, 100001);
    EXPECT_EQ(w.left_column, 99941);
    EXPECT_EQ(screen_col(), 61);

    EditorState u = text_of({""});
    keys(u, {right}, 78);  // column 79, left column 11
    keys(u, {left}, 68);   // column 11
    EXPECT_EQ(u.left_column, 11);
    // The view stayed at 11 all the way back and shifts only now, as column 10 lies left of it.
    keys(u, {left});
    EXPECT_EQ(u.cursor_column, 10);
    EXPECT_EQ(u.left_column, 1);
    EXPECT_EQ(screen_col(), 10);
}

TEST_F(ViewTest, UpAndDownStopAtTheEndsAndScrollByOneLine) {
    EditorState s = text_of(numbered(30));
    keys(s, {up});
    EXPECT_EQ(s.cursor_line, 1);
    keys(s, {down}, 22);  // the bottom row
    EXPECT_EQ(s.top_line, 1);
    EXPECT_EQ(screen_row(), 25);
    keys(s, {down});
    EXPECT_EQ(s.cursor_line, 24);
    EXPECT_EQ(s.top_line, 2);
    EXPECT_EQ(screen_row(), 25);
    keys(s, {down}, 10);
    EXPECT_EQ(s.cursor_line, 30);
    EXPECT_EQ(s.top_line, 8);
    EXPECT_EQ(*s.current, "line 30");
    keys(s, {up}, 23);
    EXPECT_EQ(s.top_line, 7);
    EXPECT_EQ(screen_row(), 3);
}

TEST_F(ViewTest, Paging) {
    struct Case {
        const char* what;
        int lines;
        int cursor_line;  // before the key, with the view at the top
        std::uint8_t key;
        int to_line, to_top;
    };
    const Case cases[] = {
        {"PgDn on 10 lines moves nothing", 10, 4, page_down, 4, 1},
        {"PgDn on 30 lines shows lines 8 to 30", 30, 4, page_down, 11, 8},
        {"PgDn on 100 lines: a whole page", 100, 4, page_down, 26, 23},
        {"PgUp with line 1 on top moves nothing", 30, 4, page_up, 4, 1},
        {"Ctrl-PgDn on 5 lines", 5, 1, ctrl_page_down, 5, 1},
        {"Ctrl-PgDn on 100 lines", 100, 1, ctrl_page_down, 100, 78},
    };
    for (const Case& c : cases) {
        EditorState s = text_of(numbered(c.lines));
        keys(s, {down}, c.cursor_line - 1);
        const int row = screen_row();
        keys(s, {c.key});
        EXPECT_EQ(s.cursor_line, c.to_line) << c.what;
        EXPECT_EQ(s.top_line, c.to_top) << c.what;
        EXPECT_EQ(*s.current, "line " + std::to_string(c.to_line)) << c.what;
        // View and cursor move by the same number of lines, so the cursor keeps its row: 4 - 1, 11
        // - 8 and 26 - 23 are all 3.
        if (c.key == page_down && c.lines > 22) {
            EXPECT_EQ(screen_row(), row) << c.what;
        }
    }

    EditorState s = text_of(numbered(100));
    keys(s, {page_down}, 3);  // top line 67
    keys(s, {page_up});
    EXPECT_EQ(s.top_line, 45);
    EXPECT_EQ(s.cursor_line, 45);
    keys(s, {ctrl_page_up});
    EXPECT_EQ(s.cursor_line, 1);
    EXPECT_EQ(s.top_line, 1);
    // The extended key whose scan code is Ctrl-R's code pages up too.
    keys(s, {page_down}, 2);
    keys(s, {18});  // Alt-E
    EXPECT_EQ(s.top_line, 23);
}

TEST_F(ViewTest, AClickOnTheTextPutsTheCursorOnTheCellClicked) {
    struct Case {
        const char* what;
        int lines;
        int col, row;
        int to_line, to_column;  // 1, 1: where the cursor was, nothing changed
    };
    const Case cases[] = {
        {"a cell of the text", 30, 3, 5, 3, 3},
        {"behind the end of a line", 30, 70, 4, 2, 70},
        {"column 79", 30, 79, 6, 4, 79},
        {"the last row", 30, 1, 25, 23, 1},
        {"the title line", 30, 10, 1, 1, 1},
        {"the ruler", 30, 10, 2, 1, 1},
        {"column 80", 30, 80, 6, 1, 1},
        {"a row below the last line", 5, 4, 9, 1, 1},
        {"outside the screen", 30, 90, 30, 1, 1},
    };
    for (const Case& c : cases) {
        EditorState s = text_of(numbered(c.lines));
        click_at(s, c.col, c.row);
        place_cursor(s);
        EXPECT_EQ(s.cursor_line, c.to_line) << c.what;
        EXPECT_EQ(s.cursor_column, c.to_column) << c.what;
        EXPECT_EQ(*s.current, "line " + std::to_string(c.to_line)) << c.what;
        EXPECT_EQ(s.top_line, 1) << c.what;
    }

    // With the view paged down, the line shown on the row.
    EditorState paged = text_of(numbered(30));
    keys(paged, {page_down});
    ASSERT_EQ(paged.top_line, 8);
    // Row 5 is the third text row, so the line is 8 + 5 - 3 = 10.
    click_at(paged, 2, 5);
    place_cursor(paged);
    EXPECT_EQ(paged.cursor_line, 10);
    EXPECT_EQ(*paged.current, "line 10");

    // On a view shifted to the right, the column shown in the cell.
    EditorState s = text_of({std::string(120, 'x'), "two"});
    keys(s, {end});
    ASSERT_EQ(s.left_column, 61);
    // Cell 5 shows column 61 + 5 - 1 = 65, far behind the end of "two"; the cursor may stand
    // there.
    click_at(s, 5, 4);
    place_cursor(s);
    EXPECT_EQ(s.cursor_line, 2);
    EXPECT_EQ(s.cursor_column, 65);
    EXPECT_EQ(s.left_column, 61) << "the view stays";
}

}  // namespace
