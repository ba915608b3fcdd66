#pragma once
// The mouse on a list whose highlight and window a ListCursor keeps: where
// the list's rows stand on the screen, and what a mouse action there does.
// Moving onto an item highlights it, a left press on an item highlights it
// (the list then decides what choosing means), the wheel moves the window
// and the highlight by three items.

#include "screen/keys.hpp"
#include "screen/list_cursor.hpp"

namespace screen {

constexpr int wheel_items = 3;

// Where a list shows its window: the window's top item on `first_row`, one
// item a row below it, each row across columns x1 to x2.
struct ListPlace {
    int x1 = 1;
    int x2 = 1;
    int first_row = 1;
};

enum class ListPointing {
    elsewhere,     // not over an item: nothing changed
    hover,         // a move over an item, which is now highlighted
    press,         // a left press on an item, which is now highlighted
    double_press,  // the second press of a double click on an item, now highlighted
    wheel,         // the wheel moved the window and the highlight
};

struct ListPoint {
    ListPointing what = ListPointing::elsewhere;
    int item = 0;  // the item under the pointer
    int col = 0;   // the pointer's column within the row, 0 for x1
};

// The item the list shows on that cell, or 0.
int item_at(const ListCursor& cursor, const ListPlace& place, int col, int row);

// Acts on a mouse action on the list (the right button is left to the
// caller and gives elsewhere). The wheel acts wherever the pointer is.
ListPoint point_list(ListCursor& cursor, const ListPlace& place, const MouseReport& m);

}  // namespace screen
