#pragma once
// The position logic of a list: a count of items, a window of visible
// rows, the highlighted item and the first item shown. Items are numbered
// from 1; with no items the highlight is 0. Every move keeps the highlight
// on an item and inside the window, scrolling the window as little as
// needed. The widgets keep their own key rules and drawing, and say with
// these moves what each key does.

#include <algorithm>
#include <cstdint>

namespace screen {

struct ListCursor {
    int count = 0;    // items
    int rows = 1;     // rows of the window, at least 1
    int current = 0;  // the highlighted item, 1..count; 0 when count is 0
    int top = 1;      // the first item shown

    // A list of `count` items in a window of `rows` rows, `current`
    // highlighted (clamped to the items) and the window at the top.
    static ListCursor make(int count, int rows, int current = 1);

    // True when the items do not all fit in the window.
    [[nodiscard]] bool scrolls() const { return count > rows; }
    // The first item shown when the window is scrolled to the end.
    [[nodiscard]] int last_top() const { return std::max(1, count - rows + 1); }
    // The last item shown (top + rows - 1, at most count).
    [[nodiscard]] int bottom() const { return std::min(count, top + rows - 1); }
    // True when the item is in the window.
    [[nodiscard]] bool shown(int item) const { return item >= top && item <= top + rows - 1; }

    // Highlights the item (clamped to 1..count).
    void move_to(int item);
    // One item back or on; with `wrap`, from the first item to the last and
    // from the last to the first, otherwise it stops there.
    void previous(bool wrap);
    void next(bool wrap);
    void first() { move_to(1); }
    void last() { move_to(count); }
    // The highlight and the window both `delta` items on (back when
    // negative), neither past the ends; by a page for PgUp and PgDn.
    void page_by(int delta);
    void page_up() { page_by(-rows); }
    void page_down() { page_by(rows); }
    // The item on row `row` of the window (0 for the top row) when there is
    // one; false (nothing changed) otherwise.
    bool to_row(int row);
    // The first item, cycling from `start` through `span` items (at most
    // count) in order, for which matches(item) holds; it is highlighted.
    // False (nothing changed) when none matches.
    template <class Matches>
    bool to_match(int start, int span, Matches matches);

    // Moves the window alone (clamped to 1..last_top), for a list without a
    // highlight such as a scrolled text; the highlight stays where it is.
    void scroll_to(int new_top);
    void scroll_by(int delta) { scroll_to(top + delta); }

  private:
    void keep_in_view();
};

// Which keys move a list's highlight, and how: each widget names its own
// rules.
struct ListKeys {
    enum class Wrap { never, always, when_all_shown };
    enum class Page { none, window, highlight };
    // Up and Down from one end to the other.
    Wrap wrap = Wrap::never;
    // Left, Right and the space bar step as Up and Down do, and so does the
    // mouse moved left (with `mouse`).
    bool sideways = false;
    // PgUp and PgDn: nothing; the highlight and the window by a page (the
    // first or last item when every item is shown); or the highlight alone
    // by a page.
    Page page = Page::none;
    // The mouse moved up and down steps, never wrapping.
    bool mouse = false;
};

// Moves the cursor for a key by the rules: Up, Down, Home, End and as the
// rules say. False (nothing changed) for a key that is no move.
bool move_by_key(ListCursor& cursor, std::uint8_t key, const ListKeys& keys);

template <class Matches>
bool ListCursor::to_match(int start, int span, Matches matches) {
    if (count == 0) return false;
    span = std::min(span, count);
    for (int i = 0; i < span; ++i) {
        const int item = ((start - 1 + i) % count + count) % count + 1;
        if (matches(item)) {
            move_to(item);
            return true;
        }
    }
    return false;
}

}  // namespace screen
