/*
 * Translates a mouse report into a move of the list's cursor. point_list deals with the wheel
 * first, then asks item_at which item lies under the pointer and highlights it, leaving the caller
 * to decide what a press means.
 */
#include "screen/list_pointer.hpp"

namespace screen {

int item_at(const ListCursor& cursor, const ListPlace& place, int col, int row) {
    if (col < place.x1 || col > place.x2) return 0;
    const int offset = row - place.first_row;
    if (offset < 0 || offset >= cursor.rows) return 0;
    const int item = cursor.top + offset;
    return item <= cursor.count ? item : 0;
}

ListPoint point_list(ListCursor& cursor, const ListPlace& place, const MouseReport& m) {
    ListPoint p;
    // Tested before the cell, since the wheel needs no item under the pointer.
    if (m.kind == MouseKind::wheel_up || m.kind == MouseKind::wheel_down) {
        cursor.page_by(m.kind == MouseKind::wheel_up ? -wheel_items : wheel_items);
        p.what = ListPointing::wheel;
        return p;
    }
    const int item = item_at(cursor, place, m.col, m.row);
    // Returning before move_to keeps the highlight where it was, and p still says elsewhere.
    if (item == 0 || m.kind == MouseKind::right_press) return p;
    cursor.move_to(item);
    p.item = item;
    p.col = m.col - place.x1;
    switch (m.kind) {
        case MouseKind::move:
            p.what = ListPointing::hover;
            break;
        case MouseKind::double_click:
            p.what = ListPointing::double_press;
            break;
        default:
            p.what = ListPointing::press;
            break;
    }
    return p;
}

}  // namespace screen
