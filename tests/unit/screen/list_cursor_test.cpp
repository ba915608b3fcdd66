// The list cursor's moves, by a table of cases: the highlight and the first
// item shown afterwards.

#include "screen/list_cursor.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using screen::ListCursor;

// A cursor over `count` items in `rows` rows with `current` highlighted and
// the window at `top`.
ListCursor at(int count, int rows, int current, int top) {
    ListCursor c = ListCursor::make(count, rows, current);
    // make() picks a window itself, so top is overwritten to start a case from another one.
    // Nothing is checked here: the caller must pass a top that suits count and rows.
    c.top = top;
    return c;
}

TEST(ListCursorTest, MakeClampsAndShowsTheHighlight) {
    const ListCursor empty = ListCursor::make(0, 10);
    EXPECT_EQ(empty.current, 0);
    EXPECT_EQ(empty.top, 1);
    EXPECT_FALSE(empty.scrolls());
    const ListCursor c = ListCursor::make(30, 10, 25);
    EXPECT_EQ(c.current, 25);
    // The highlight lands on the last row of the window: 25 - 10 + 1 = 16. The last window starts
    // at 30 - 10 + 1 = 21.
    EXPECT_EQ(c.top, 16);
    EXPECT_EQ(c.bottom(), 25);
    EXPECT_EQ(c.last_top(), 21);
    EXPECT_TRUE(c.scrolls());
    // A highlight past the end becomes the last item, and a window without rows gets one row.
    EXPECT_EQ(ListCursor::make(3, 0, 9).current, 3);
    EXPECT_EQ(ListCursor::make(3, 0, 9).rows, 1);
}

TEST(ListCursorTest, MovesByTable) {
    struct Case {
        std::string what;
        ListCursor before;
        std::function<void(ListCursor&)> move;
        int current, top;
    };
    // Page moves shift highlight and window by the ten rows and then clamp: from 25 with top 16,
    // 35 becomes 30 and 26 becomes 21. Rows count from 0, so to_row(4) with top 11 is item 15, and
    // row 9 of a list of 8 changes nothing. Scrolling shifts the window alone; 100 items in 22
    // rows stop at top 79.
    const Case cases[] = {
        {"previous stops at the first", at(5, 5, 1, 1), [](ListCursor& c) { c.previous(false); }, 1,
         1},
        {"previous wraps to the last", at(5, 5, 1, 1), [](ListCursor& c) { c.previous(true); }, 5,
         1},
        {"next wraps to the first", at(5, 5, 5, 1), [](ListCursor& c) { c.next(true); }, 1, 1},
        {"next stops at the last", at(5, 5, 5, 1), [](ListCursor& c) { c.next(false); }, 5, 1},
        {"next scrolls one row", at(30, 10, 10, 1), [](ListCursor& c) { c.next(false); }, 11, 2},
        {"previous above the window", at(30, 10, 11, 11), [](ListCursor& c) { c.previous(false); },
         10, 10},
        {"wrap to the last scrolls to the end", at(30, 10, 1, 1),
         [](ListCursor& c) { c.previous(true); }, 30, 21},
        {"first and last", at(30, 10, 15, 10), [](ListCursor& c) { c.last(); }, 30, 21},
        {"first", at(30, 10, 15, 10), [](ListCursor& c) { c.first(); }, 1, 1},
        {"move_to clamps", at(30, 10, 15, 10), [](ListCursor& c) { c.move_to(99); }, 30, 21},
        {"move_to inside the window keeps it", at(30, 10, 15, 10),
         [](ListCursor& c) { c.move_to(19); }, 19, 10},
        {"page down moves both", at(30, 10, 3, 1), [](ListCursor& c) { c.page_down(); }, 13, 11},
        {"page down stops at the end", at(30, 10, 25, 16), [](ListCursor& c) { c.page_down(); }, 30,
         21},
        {"page up moves both", at(30, 10, 25, 21), [](ListCursor& c) { c.page_up(); }, 15, 11},
        {"page up stops at the start", at(30, 10, 7, 3), [](ListCursor& c) { c.page_up(); }, 1, 1},
        {"a row of the window", at(30, 10, 12, 11), [](ListCursor& c) { c.to_row(4); }, 15, 11},
        {"a row beyond the items", at(8, 10, 3, 1), [](ListCursor& c) { c.to_row(9); }, 3, 1},
        {"scrolling leaves the highlight", at(100, 22, 1, 1),
         [](ListCursor& c) { c.scroll_by(30); }, 1, 31},
        {"scrolling stops at the last window", at(100, 22, 1, 1),
         [](ListCursor& c) { c.scroll_to(99); }, 1, 79},
        {"scrolling a short text", at(5, 22, 1, 1), [](ListCursor& c) { c.scroll_by(3); }, 1, 1},
        {"nothing moves without items", at(0, 10, 0, 1), [](ListCursor& c) { c.last(); }, 0, 1},
    };
    for (const Case& c : cases) {
        // A copy, as the move changes the cursor and the case is const.
        ListCursor cursor = c.before;
        c.move(cursor);
        EXPECT_EQ(cursor.current, c.current) << c.what;
        EXPECT_EQ(cursor.top, c.top) << c.what;
    }
}

TEST(ListCursorTest, MatchesCycleFromTheStart) {
    const std::string letters = "ABCAB";  // item n has letters[n - 1]
    auto is = [&](char want) {
        // want is captured by value because it is a parameter of the outer lambda, which has
        // returned by the time this one is called.
        return [&, want](int item) { return letters[static_cast<std::size_t>(item - 1)] == want; };
    };
    ListCursor c = ListCursor::make(5, 5, 1);
    // The arguments are the first item to try and the number of tries, going round from 5 to 1.
    // Four tries from item 2 cover all items but the highlighted one, and item 4 is the next A.
    EXPECT_TRUE(c.to_match(c.current + 1, c.count - 1, is('A')));  // the other A
    EXPECT_EQ(c.current, 4);
    EXPECT_TRUE(c.to_match(c.current + 1, c.count - 1, is('A')));  // round to the first
    EXPECT_EQ(c.current, 1);
    EXPECT_FALSE(c.to_match(c.current + 1, c.count - 1, is('Z')));
    EXPECT_EQ(c.current, 1);
    c.move_to(3);
    // Four tries from item 4 are 4, 5, 1 and 2, so the C under the highlight is not reached.
    EXPECT_FALSE(c.to_match(c.current + 1, c.count - 1, is('C')));  // only itself
    EXPECT_TRUE(c.to_match(c.current, c.count, is('C')));           // itself counts
    EXPECT_EQ(c.current, 3);
    // Item 1 would match the A, so the false comes from the list being empty.
    EXPECT_FALSE(ListCursor::make(0, 5).to_match(1, 5, is('A')));
}

}  // namespace
