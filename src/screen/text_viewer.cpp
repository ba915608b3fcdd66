#include "screen/text_viewer.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/allocation.hpp"
#include "platform/console.hpp"
#include "platform/file_content.hpp"
#include "platform/memory.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/list_cursor.hpp"
#include "screen/list_pointer.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"
#include "screen/viewer_text.hpp"

namespace screen {

namespace {

constexpr std::string_view not_enough_memory = "There is not enough memory to show it.";
constexpr std::string_view too_large_why = "The viewer shows files of up to 2 GB that fit in memory.";

// The window covers rows 1 to 24; the text shows inside its border.
constexpr int view_col = 2, view_row = 2, view_cols = 78, view_rows = 22;
constexpr int bar_col = 80, bar_row = 24;

struct ViewerColours {
    std::uint8_t border, body, title;
};

ViewerColours colours() {
    if (colour_display()) return {0x17, 0x1e, 0x1f};
    return {0x08, 0x07, 0x0f};
}

struct Browser {
    ViewerText text;
    // The window over the lines (its top is the line in the top row) and
    // over the columns of the longest line (its top is the first column
    // shown); the viewer has no highlight, it only scrolls.
    ListCursor rows;
    ListCursor columns;
};

void put(int col, int row, std::uint8_t attr, std::string_view text) {
    put_text(col, row, attr & 0x0F, attr >> 4, text);
}

// The thumb's position among `cells` cells of a bar for a window's place.
int thumb(const ListCursor& window, int cells) {
    const int max = window.last_top() - 1;
    return max > 0 ? (window.top - 1) * (cells - 1) / max : 0;
}

// The window's first item for a click on cell `offset` (1 .. cells) of a
// bar's track.
int proportional(const ListCursor& window, int offset, int cells) {
    return 1 + (offset - 1) * (window.last_top() - 1) / (cells - 1);
}

void draw(const Browser& b) {
    const ViewerColours c = colours();
    const int bfg = c.border & 0x0F, bbg = c.border >> 4;
    draw_frame(1, 1, 80, 24, bfg, bbg, 1);
    put_between(1, 80, 1, c.title & 0x0F, c.title >> 4, "  V E L K O R  ");
    for (int i = 0; i < view_rows; ++i) {
        std::string text = b.text.cells(b.rows.top + i, b.columns.top, view_cols);
        text.resize(view_cols, ' ');
        put(view_col, view_row + i, c.body, text);
    }
    // The vertical bar in the right border, the horizontal one in the bottom
    // border: arrows at the ends, the thumb on the track between.
    const int vtrack = view_rows - 2, htrack = view_cols - 2;
    put_char(bar_col, view_row, bfg, bbg, 30);
    put_char(bar_col, view_row + view_rows - 1, bfg, bbg, 31);
    fill_area(bar_col, view_row + 1, bar_col, view_row + vtrack, bfg, bbg, 176);
    put_char(bar_col, view_row + 1 + thumb(b.rows, vtrack), bfg, bbg, 178);
    put_char(view_col, bar_row, bfg, bbg, 17);
    put_char(view_col + view_cols - 1, bar_row, bfg, bbg, 16);
    fill_area(view_col + 1, bar_row, view_col + htrack, bar_row, bfg, bbg, 176);
    put_char(view_col + 1 + thumb(b.columns, htrack), bar_row, bfg, bbg, 178);
}

// A click on a scroll bar scrolls: an end cell by one line or column, the
// track to the proportional place; the wheel scrolls by three lines.
// Anything else the mouse does changes nothing.
void point(Browser& b, const MouseReport& at) {
    if (at.kind == MouseKind::wheel_up || at.kind == MouseKind::wheel_down) {
        b.rows.scroll_by(at.kind == MouseKind::wheel_up ? -wheel_items : wheel_items);
        return;
    }
    if (!at.left_click()) return;
    const int vtrack = view_rows - 2, htrack = view_cols - 2;
    if (at.col == bar_col && at.row >= view_row && at.row < view_row + view_rows) {
        const int offset = at.row - view_row;
        if (offset == 0) {
            b.rows.scroll_by(-1);
        } else if (offset == view_rows - 1) {
            b.rows.scroll_by(1);
        } else {
            b.rows.scroll_to(proportional(b.rows, offset, vtrack));
        }
    } else if (at.row == bar_row && at.col >= view_col && at.col < view_col + view_cols) {
        const int offset = at.col - view_col;
        if (offset == 0) {
            b.columns.scroll_by(-1);
        } else if (offset == view_cols - 1) {
            b.columns.scroll_by(1);
        } else {
            b.columns.scroll_to(proportional(b.columns, offset, htrack));
        }
    }
}

// Acts on one key; false when the key ends the viewer.
bool act(Browser& b, std::uint8_t k, bool extended) {
    if (!extended) return k != key::esc;
    switch (k) {
        case key::f10:
            return false;
        case key::up:
            b.rows.scroll_by(-1);
            break;
        case key::down:
            b.rows.scroll_by(1);
            break;
        case key::pgup:
            b.rows.scroll_by(-view_rows);
            break;
        case key::pgdn:
            b.rows.scroll_by(view_rows);
            break;
        case key::ctrl_pgup:
            b.rows.scroll_to(1);
            break;
        case key::ctrl_pgdn:
            b.rows.scroll_to(b.rows.last_top());
            break;
        case key::left:
            b.columns.scroll_by(-1);
            break;
        case key::right:
            b.columns.scroll_by(1);
            break;
        case key::home:
            b.columns.scroll_to(1);
            break;
        case key::end:
            b.columns.scroll_to(b.columns.last_top());
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

void text_viewer(std::string_view path) {
    switch (file_fits_viewer(path)) {
        case ViewerFit::too_large:
            error_box("", "File too large to load!", too_large_why);
            return;
        case ViewerFit::not_opened:
            return;
        case ViewerFit::fits:
            break;
    }
    Browser b;
    {
        // The file and its index are held while memory lets them be: a
        // file whose index does not fit is refused, not shown in part.
        const platform::AllocationFailuresThrow ready_for_it;
        try {
            std::string bytes;
            if (!platform::read_regular_file(path, bytes)) {
                error_box("", "File too large!", "It could not be read.");
                return;
            }
            b.text = ViewerText(std::move(bytes));
        } catch (const std::bad_alloc&) {
            error_box("", "File too large!", not_enough_memory);
            return;
        } catch (const std::length_error&) {
            error_box("", "File too large!", "It has more lines than the viewer can count.");
            return;
        }
    }
    b.rows = ListCursor::make(b.text.line_count(), view_rows);
    b.columns = ListCursor::make(b.text.longest(), view_cols);

    const platform::CellGrid under = platform::cells_view();
    const platform::CursorState cursor_before = platform::cursor();
    hide_cursor();
    forget_last_click();
    for (;;) {
        draw(b);
        const std::uint8_t k = read_pointer_key();
        if (const MouseReport* m = pointer_event()) {
            point(b, *m);
            continue;
        }
        if (!act(b, k, extended_key())) break;
    }

    platform::cells() = under;
    platform::cursor() = cursor_before;
    platform::flush_input();
}

}  // namespace screen
