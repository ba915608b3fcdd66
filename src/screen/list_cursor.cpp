/*
 * Works out where a list's highlight and window go after a move. Steps, page moves and row picks
 * all end in move_to, which clamps the item and then has keep_in_view pull the window after it;
 * scroll_to moves the window and leaves the highlight alone. move_by_key turns key codes into
 * these moves under a widget's rules, and its result tells the widget whether the key was taken.
 */
#include "screen/list_cursor.hpp"

#include "screen/keys.hpp"

namespace screen {

ListCursor ListCursor::make(int count, int rows, int current) {
    ListCursor c;
    c.count = std::max(count, 0);
    c.rows = std::max(rows, 1);
    c.current = c.count == 0 ? 0 : std::clamp(current, 1, c.count);
    c.top = 1;
    // With no items current is 0, which keep_in_view first copies into top; its closing clamp
    // brings top back to 1.
    c.keep_in_view();
    return c;
}

void ListCursor::keep_in_view() {
    if (current < top) top = current;
    // Scrolls just far enough to put the item on the last row: with 5 rows and top 1, item 7 gives
    // top 3.
    if (current > top + rows - 1) top = current - rows + 1;
    top = std::clamp(top, 1, last_top());
}

void ListCursor::move_to(int item) {
    if (count == 0) return;
    current = std::clamp(item, 1, count);
    keep_in_view();
}

void ListCursor::previous(bool wrap) {
    move_to(current == 1 && wrap ? count : current - 1);
}

void ListCursor::next(bool wrap) {
    move_to(current == count && wrap ? 1 : current + 1);
}

void ListCursor::page_by(int delta) {
    if (count == 0) return;
    // The window moves first so that the highlight keeps its row: with 20 items, 5 rows, top 3 and
    // item 4, a page on gives top 8 and item 9. Moving the highlight alone would scroll only to
    // top 5.
    top = std::clamp(top + delta, 1, last_top());
    move_to(current + delta);
}

bool ListCursor::to_row(int row) {
    const int item = top + row;
    // Blank rows under a short list are refused here, because move_to would clamp them onto the
    // last item.
    if (row < 0 || row >= rows || item > count) return false;
    move_to(item);
    return true;
}

void ListCursor::scroll_to(int new_top) {
    top = std::clamp(new_top, 1, last_top());
}

bool move_by_key(ListCursor& cursor, std::uint8_t key, const ListKeys& keys) {
    const bool wrap = keys.wrap == ListKeys::Wrap::always ||
                      (keys.wrap == ListKeys::Wrap::when_all_shown && !cursor.scrolls());
    switch (key) {
        case key::up:
            cursor.previous(wrap);
            return true;
        case key::down:
            cursor.next(wrap);
            return true;
        case key::home:
            cursor.first();
            return true;
        case key::end:
            cursor.last();
            return true;
        case key::left:
        case key::right:
        case key::space:
            if (!keys.sideways) return false;
            if (key == key::left)
                cursor.previous(wrap);
            else
                cursor.next(wrap);
            return true;
        case key::mouse_up:
        case key::mouse_down:
        case key::mouse_left:
            // The mouse moved left is a sideways step, so it needs both rules.
            if (!keys.mouse || (key == key::mouse_left && !keys.sideways)) return false;
            if (key == key::mouse_down)
                cursor.next(false);
            else
                cursor.previous(false);
            return true;
        case key::pgup:
        case key::pgdn: {
            const bool up = key == key::pgup;
            switch (keys.page) {
                case ListKeys::Page::none:
                    return false;
                case ListKeys::Page::window:
                    if (!cursor.scrolls())
                        cursor.move_to(up ? 1 : cursor.count);
                    else if (up)
                        cursor.page_up();
                    else
                        cursor.page_down();
                    return true;
                case ListKeys::Page::highlight:
                    cursor.move_to(cursor.current + (up ? -cursor.rows : cursor.rows));
                    return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace screen
