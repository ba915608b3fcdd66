#include "screen/list_cursor.hpp"

namespace screen {

ListCursor ListCursor::make(int count, int rows, int current) {
    ListCursor c;
    c.count = std::max(count, 0);
    c.rows = std::max(rows, 1);
    c.current = c.count == 0 ? 0 : std::clamp(current, 1, c.count);
    c.top = 1;
    c.keep_in_view();
    return c;
}

void ListCursor::keep_in_view() {
    if (current < top) top = current;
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

void ListCursor::page_up() {
    if (count == 0) return;
    top = std::max(top - rows, 1);
    move_to(current - rows);
}

void ListCursor::page_down() {
    if (count == 0) return;
    top = std::min(top + rows, last_top());
    move_to(current + rows);
}

bool ListCursor::to_row(int row) {
    const int item = top + row;
    if (row < 0 || row >= rows || item > count) return false;
    move_to(item);
    return true;
}

void ListCursor::scroll_to(int new_top) {
    top = std::clamp(new_top, 1, last_top());
}

}  // namespace screen
