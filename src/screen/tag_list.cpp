/*
 * Runs a framed check list as a loop: draw everything, read one key or mouse action, change the
 * state, repeat. The layout is worked out once per call, while a ListCursor holds the highlighted
 * item and the top of the window. The shared settings record carries traffic both ways: the
 * caller's options go in, callbacks request moves or an end through it, and the check marks and
 * results stay in it afterwards. Handlers change only state, since the next pass redraws the list.
 */
#include "screen/tag_list.hpp"

#include <algorithm>
#include <string>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/list_cursor.hpp"
#include "screen/list_pointer.hpp"
#include "screen/primitives.hpp"

namespace screen {
namespace {

constexpr std::uint8_t arrow_up = 24, arrow_down = 25;

struct ListLayout {
    int left = 1, right = 1, top = 1, bottom = 1;
    int width = 1;  // the item text column
    int rows = 1;   // item rows shown
    bool scrolls = false;
};

ListLayout lay_out(const TagListSettings& s, std::span<const std::string_view> items) {
    ListLayout l;
    const int count = static_cast<int>(items.size());
    std::size_t longest = 0;
    for (std::string_view item : items)
        longest = std::max(longest, item.size());
    l.width = s.width != 0 ? s.width : static_cast<int>(longest) + 1;
    // The six extra columns are two borders, the left marker, the check mark, a blank and the
    // right marker.
    const int frame_width = l.width + 6;
    // A text width of 20 makes a frame of 26, centred from column 27 to 52. Anchored on the right
    // at column 70, it starts at 70 - 26 + 1 = 45.
    if (s.left == 0)
        l.left = (80 - frame_width) / 2;
    else
        l.left = s.anchor_left ? s.left : s.left - frame_width + 1;
    l.left = std::max(l.left, 1);
    l.right = l.left + frame_width - 1;

    l.rows = s.visible_rows != 0 ? s.visible_rows : 10;
    // An empty list still gets one blank row.
    l.rows = count == 0 ? 1 : std::min(l.rows, count);
    l.top = s.top != 0 ? s.top : 7;
    l.bottom = l.top + l.rows + 1;
    // From top row 7, 20 item rows would put the bottom at 28; it becomes 25 and leaves 17 rows, 8
    // to 24.
    if (l.bottom > 25) {
        l.bottom = 25;
        l.rows = std::max(25 - l.top - 1, 1);
    }
    // Decided after the cut above, so a list that fits the requested rows may still have to
    // scroll.
    l.scrolls = l.rows < count;
    return l;
}

// The move a key callback asked for (move_to), told as any other move is;
// true when the highlight moved.
bool take_requested_move(TagListSettings& s, ListCursor& cursor) {
    const int target = s.move_to;
    // Cleared before the checks, so a refused request is not tried again with the next key.
    s.move_to = 0;
    if (target < 1 || target > cursor.count || target == cursor.current) return false;
    cursor.move_to(target);
    if (s.highlight_moved) s.highlight_moved(cursor.current);
    return true;
}

char first_capital(std::string_view text) {
    for (char c : text)
        if (c >= 'A' && c <= 'Z') return c;
    return 0;
}

void draw_row(const TagListSettings& s, const ListLayout& l, std::string_view item, int n, int row,
              bool highlighted) {
    // Cut or padded to exactly the column's width, which keeps the right marker in line.
    std::string text(item.substr(0, static_cast<std::size_t>(l.width)));
    text.resize(static_cast<std::size_t>(l.width), ' ');
    const int fg = highlighted ? s.highlight_fg : s.normal_fg;
    const int bg = highlighted ? s.highlight_bg : s.normal_bg;
    const int col = l.left + 1;
    put_char(col, row, fg, bg, highlighted ? s.left_marker : ' ');
    // Marks are indexed by item number, from 1, unlike items.
    const bool marked = s.tags[static_cast<std::size_t>(n)];
    put_char(col + 1, row, fg, bg, marked ? s.check_char : ' ');
    put_char(col + 2, row, fg, bg, ' ');
    put_text(col + 3, row, fg, bg, text);
    put_char(col + 3 + l.width, row, fg, bg, highlighted ? s.right_marker : ' ');
    if (!highlighted) {
        // Looks at the cut text only: a capital beyond the width is not coloured, though move
        // still finds the item by it.
        const auto hot = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        if (hot != std::string::npos)
            put_char(col + 3 + static_cast<int>(hot), row, s.hot_fg, s.normal_bg,
                     static_cast<std::uint8_t>(text[hot]));
    }
}

void draw_list(const TagListSettings& s, const ListLayout& l,
               std::span<const std::string_view> items, int first_shown, int current) {
    const int count = static_cast<int>(items.size());
    draw_frame(l.left, l.top, l.right, l.bottom, s.border_fg, s.border_bg, s.border_style);
    clear_area(l.left + 1, l.top + 1, l.right - 1, l.bottom - 1, s.normal_fg, s.normal_bg);
    for (int i = 0; i < l.rows; ++i) {
        const int n = first_shown + i;
        if (n > count) break;
        draw_row(s, l, items[static_cast<std::size_t>(n - 1)], n, l.top + 1 + i, n == current);
    }
    // The marks replace cells of the right border; point tests these same two cells for clicks.
    if (l.scrolls) {
        if (first_shown > 1) put_char(l.right, l.top + 1, s.border_fg, s.border_bg, arrow_up);
        if (first_shown + l.rows - 1 < count)
            put_char(l.right, l.bottom - 1, s.border_fg, s.border_bg, arrow_down);
    }
}

std::uint8_t capital(std::uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// The list's movement keys, by its own rules: Up and Down wrap only when
// every item is shown (the mouse never wraps), a page moves the window too;
// a letter goes to the next other item with that first capital.
void move(std::span<const std::string_view> items, std::uint8_t key, ListCursor& cursor) {
    constexpr ListKeys tag_list_keys{ListKeys::Wrap::when_all_shown, false, ListKeys::Page::window,
                                     true};
    // Letters must arrive as capitals, which tag_list sees to before the call.
    if (move_by_key(cursor, key, tag_list_keys) || key < 'A' || key > 'Z') return;
    cursor.to_match(cursor.current + 1, cursor.count - 1, [&](int item) {
        return first_capital(items[static_cast<std::size_t>(item - 1)]) == static_cast<char>(key);
    });
}

bool inside_box(const ListLayout& l, int col, int row) {
    return col >= l.left && col <= l.right && row >= l.top && row <= l.bottom;
}

// Acts on a mouse action (the right button aside): true when the list took
// it, false for a left click outside the box, which goes on as the left
// mouse button. On an item the pointer highlights it, and a press on the
// marker or check cell flips the check mark; a click on a scroll mark
// scrolls by one; the wheel scrolls by three.
bool point(TagListSettings& s, const ListLayout& l, ListCursor& cursor, const MouseReport& m) {
    // Outside the box a left click is handed back and plain movement is swallowed; other actions,
    // such as the wheel, go on to point_list.
    if (!inside_box(l, m.col, m.row)) {
        if (m.left_click()) return false;
        if (m.kind == MouseKind::move) return true;
    }
    // While the list scrolls, a left click anywhere on the right border is used up, even between
    // the marks.
    if (m.left_click() && m.col == l.right && l.scrolls) {
        if (m.row == l.top + 1 && cursor.top > 1) cursor.page_by(-1);
        if (m.row == l.bottom - 1 && cursor.bottom() < cursor.count) cursor.page_by(1);
        return true;
    }
    // The region starts at the left marker's cell, so column 0 is the marker and column 1 the
    // check mark.
    const ListPoint p = point_list(cursor, {l.left + 1, l.right - 1, l.top + 1}, m);
    const bool on_check = p.col <= 1;
    // A double press counts too, so each of two quick clicks flips the mark.
    if ((p.what == ListPointing::press || p.what == ListPointing::double_press) && on_check &&
        s.tagging) {
        s.tags[static_cast<std::size_t>(p.item)].flip();
    }
    return true;
}

}  // namespace

TagListSettings& tag_list_settings() {
    static TagListSettings instance;
    return instance;
}

void reset_tag_list_settings() {
    TagListSettings& s = tag_list_settings();
    // Replaces the whole record, so callbacks, key sets and the last results go as well as the
    // colours.
    s = TagListSettings{};
    if (!colour_display()) {
        s.border_fg = colour::white;
        s.border_bg = colour::black;
        s.normal_fg = colour::light_grey;
        s.normal_bg = colour::black;
        s.highlight_fg = colour::white;
        s.highlight_bg = colour::black;
    }
}

void tag_list(std::span<const std::string_view> items) {
    TagListSettings& s = tag_list_settings();
    const int count = static_cast<int>(items.size());
    const ListLayout layout = lay_out(s, items);
    const platform::CursorShape shape_before = platform::cursor().shape;

    // One more than the items because index 0 is unused. The previous call's marks are lost here,
    // so a caller must read them before the next list runs.
    s.tags.assign(items.size() + 1, false);
    s.finish_list = false;
    s.move_to = 0;
    ListCursor cursor = ListCursor::make(count, layout.rows);
    hide_cursor();
    forget_last_click();
    for (;;) {
        draw_list(s, layout, items, cursor.top, cursor.current);
        std::uint8_t key = read_pointer_key();
        // Remembered so that a move by pointer or key can be told from none.
        const int before = cursor.current;
        const MouseReport* m = pointer_event();
        if (m && m->kind != MouseKind::right_press && point(s, layout, cursor, *m)) {
            if (cursor.current != before && s.highlight_moved) s.highlight_moved(cursor.current);
            continue;
        }
        if (s.key_callback) s.key_callback(key, cursor.current);
        // A move asked for takes the place of the key.
        if (take_requested_move(s, cursor) && !s.finish_list) continue;
        // Taken before capital changes the key: last_key reports it as the callback left it, small
        // letters included.
        const std::uint8_t ending_key = key;
        // finish_list does not skip the key: a toggle key still flips its mark and a movement key
        // still moves before the loop ends.
        bool done = s.finish_list;
        // Exit keys are tested first, so a key in both sets ends the list without flipping a mark.
        if (s.exit_keys.contains(key)) {
            done = true;
        } else if (key != 0 && s.toggle_keys.contains(key) && s.tagging) {
            // The highlight is 0 in an empty list, where there is no mark to flip.
            if (cursor.current != 0) {
                const auto n = static_cast<std::size_t>(cursor.current);
                s.tags[n] = !s.tags[n];
            }
        } else {
            key = capital(key);
            if (key == key::esc || key == key::mouse_right_button) {
                // Esc leaves an empty list even when esc_leaves is false; the right button does
                // not.
                if (s.esc_leaves || (count == 0 && key == key::esc)) done = true;
            } else if (count != 0) {
                move(items, key, cursor);
                // A move made by the key that ends the list is not reported; current_item still
                // tells it.
                if (cursor.current != before && s.highlight_moved && !done)
                    s.highlight_moved(cursor.current);
            }
        }
        if (done) {
            s.last_key = ending_key;
            break;
        }
    }
    // The last key may have changed a mark or the highlight since the loop's last drawing. The box
    // then stays on the screen.
    draw_list(s, layout, items, cursor.top, cursor.current);
    s.current_item = cursor.current;
    platform::cursor().shape = shape_before;
}

}  // namespace screen
