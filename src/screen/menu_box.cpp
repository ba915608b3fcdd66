/*
 * Shows a boxed menu in the middle of the screen or at a given place, and returns the item chosen.
 * The box is measured once into a layout, which the drawing, the pointer and the numbering keys
 * share, so all of them agree on each item's row. A loop then redraws the menu, reads one key or
 * mouse action, and moves the highlight or ends. Items count from 1 throughout. At the end the
 * highlight becomes the choice, and the cells under the box are put back if asked.
 */
#include "screen/menu_box.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cells.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/list_cursor.hpp"
#include "screen/list_pointer.hpp"
#include "screen/primitives.hpp"

namespace screen {
namespace {

constexpr std::uint8_t marker_char = 16;

// Computed once per call and not changed after it. The edges are screen cells counted from 1 and
// belong to the box; item n is items[n - 1].
struct MenuLayout {
    int style = menu_prefix::none;   // the numbering after its adjustment
    std::vector<std::string> items;  // numbered and padded to one width
    int left = 1, top = 1, right = 1, bottom = 1;
    // Title, subtitle and the blank row under them: 0, 2 or 3.
    int heading_rows = 0;
    int text_col = 1;
};

// Digits become function keys with exactly ten items, and letters with more;
// more items than letters, or an unknown style, mean no numbering.
int adjusted_style(int style, int count) {
    if (style == menu_prefix::digits && count == 10) style = menu_prefix::function_keys;
    // The tests build on each other: 12 items with digits get the letters A to L, while 30 pass
    // through letters and end with no numbering.
    if ((style == menu_prefix::digits || style == menu_prefix::function_keys) && count > 10)
        style = menu_prefix::letters;
    if (count > 26 || style > menu_prefix::first_capital) style = menu_prefix::none;
    return style;
}

std::string numbered(int style, int n, int count, std::string_view text) {
    std::string prefix;
    switch (style) {
        case menu_prefix::digits:
            prefix = std::to_string(n) + " ";
            break;
        case menu_prefix::letters:
            prefix = std::string(1, static_cast<char>('A' + n - 1)) + " ";
            break;
        case menu_prefix::function_keys:
            // With ten items the extra space makes "F1  " as wide as "F10 ", so the texts line up.
            prefix = "F" + std::to_string(n) + (count == 10 && n < 10 ? "  " : " ");
            break;
        default:
            break;
    }
    return MenuText(prefix + std::string(text)).str();
}

MenuLayout lay_out(const MenuDefinition& m) {
    MenuLayout l;
    // The clamp keeps the indexing of m.items in range; later code takes its count from the items
    // built here.
    const int count = std::clamp(m.item_count, 0, menu_max_items);
    l.style = adjusted_style(m.prefix_style, count);
    std::size_t w = 0;
    for (int n = 1; n <= count; ++n) {
        l.items.push_back(
            numbered(l.style, n, count, m.items[static_cast<std::size_t>(n - 1)].view()));
        w = std::max(w, l.items.back().size());
    }
    // Equal widths give a highlight bar of the same length on each item.
    for (std::string& item : l.items)
        item.resize(w, ' ');

    // Margins, text, the marker's column and 2 more. With margin 2 and 20 characters b is 27, so a
    // centred box runs from column 26 to 53 and its text starts in column 30.
    const int b = 2 * m.margin + static_cast<int>(w) + 1 + 2;
    l.left = m.left != 0 ? m.left : (80 - b) / 2;
    l.right = l.left + b;
    // A box that would reach the last column is set against it: with b = 27 and left = 60, right
    // would be 87, so the box takes columns 54 to 80.
    if (l.right >= 80) {
        l.right = 80;
        l.left = 81 - b;
    }
    l.left = std::max(l.left, 1);

    if (!m.title.empty()) ++l.heading_rows;
    if (!m.subtitle.empty()) ++l.heading_rows;
    if (l.heading_rows != 0) ++l.heading_rows;  // a blank row under the headings
    // Two frame rows, the items, the headings and, with headings, a blank row below the items.
    // Five items under a title alone give 10 rows: top 8, title on 9, items on 11 to 15, bottom
    // 17.
    const int height = 2 + count + l.heading_rows + (l.heading_rows != 0 ? 1 : 0);
    l.top = m.top != 0 ? m.top : (25 - height) / 2 + 1;
    l.bottom = l.top + height - 1;
    l.text_col = l.left + m.margin + 2;
    return l;
}

void draw_item(const MenuDefinition& m, const MenuLayout& l, int n, bool highlighted) {
    const int row = l.top + l.heading_rows + n;
    const std::string& text = l.items[static_cast<std::size_t>(n - 1)];
    if (highlighted) {
        put_char(l.text_col - 1, row, m.border_fg, m.highlight_bg, marker_char);
        put_text(l.text_col, row, m.highlight_fg, m.highlight_bg, text);
    } else {
        // The blank takes the marker's cell, so an item looks the same whether or not it was
        // highlighted before.
        put_char(l.text_col - 1, row, m.normal_fg, m.normal_bg, ' ');
        put_text(l.text_col, row, m.normal_fg, m.normal_bg, text);
    }
}

void draw_menu(const MenuDefinition& m, const MenuLayout& l, int current) {
    draw_frame(l.left, l.top, l.right, l.bottom, m.border_fg, m.normal_bg, m.border_style);
    clear_area(l.left + 1, l.top + 1, l.right - 1, l.bottom - 1, m.normal_fg, m.normal_bg);
    int row = l.top + 1;
    if (!m.title.empty())
        put_between(l.left, l.right, row++, m.highlight_fg, m.normal_bg, m.title.view());
    // Without a title, row has not advanced and the subtitle takes the first row.
    if (!m.subtitle.empty())
        put_between(l.left, l.right, row, m.highlight_fg, m.normal_bg, m.subtitle.view());
    for (int n = 1; n <= static_cast<int>(l.items.size()); ++n)
        draw_item(m, l, n, n == current);
}

// Gives 0 when there is no capital; no letter key equals that, so such an item cannot be picked by
// letter.
char first_capital(std::string_view text) {
    for (char c : text)
        if (c >= 'A' && c <= 'Z') return c;
    return 0;
}

std::uint8_t capital(std::uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// The item a numbering key stands for, or 0.
int item_for_key(const MenuDefinition& m, const MenuLayout& l, std::uint8_t key,
                 const ListCursor& cursor) {
    const int count = static_cast<int>(l.items.size());
    int n = 0;
    switch (l.style) {
        case menu_prefix::digits:
        case menu_prefix::function_keys:
            // The plain digits work for function key numbering too, but reach only the first nine
            // items.
            if (key >= '1' && key <= '9') n = key - '0';
            if (l.style == menu_prefix::function_keys && key >= key::f1 && key <= key::f10)
                n = key - key::f1 + 1;
            break;
        case menu_prefix::letters:
            if (key >= 'A' && key <= 'Z') n = key - 'A' + 1;
            break;
        case menu_prefix::first_capital: {
            // The search runs on a copy, so the caller's highlight stays put. It starts with the
            // highlighted item itself, which wins if it matches.
            if (key < 'A' || key > 'Z') break;
            // From the highlighted item on, cycling through the items.
            ListCursor found = cursor;
            if (found.to_match(cursor.current, count, [&](int item) {
                    return first_capital(m.items[static_cast<std::size_t>(item - 1)].view()) ==
                           static_cast<char>(key);
                }))
                return found.current;
            break;
        }
        default:
            break;
    }
    // A key past the last item, such as 9 in a menu of five, counts as no item.
    return n <= count ? n : 0;
}

// The items' rows, across the inside of the frame.
ListPlace place_of(const MenuLayout& l) {
    // The first row must equal the row draw_item gives item 1, or the pointer would pick a
    // neighbour.
    return {l.left + 1, l.right - 1, l.top + l.heading_rows + 1};
}

void restore_area(const platform::CellGrid& saved, int x1, int y1, int x2, int y2) {
    platform::CellGrid& grid = platform::cells();
    // The limits keep a box that runs off the screen from indexing outside the grid.
    for (int r = std::max(y1, 1); r <= std::min(y2, platform::screen_rows); ++r)
        for (int c = std::max(x1, 1); c <= std::min(x2, platform::screen_columns); ++c)
            grid[platform::cell_index(c, r)] = saved[platform::cell_index(c, r)];
}

}  // namespace

// Replaces the whole record, so call it before filling in items or headings.
void menu_defaults(MenuDefinition& menu) {
    menu = MenuDefinition{};
    if (!colour_display()) {
        menu.highlight_fg = colour::white;
        menu.highlight_bg = colour::black;
        menu.normal_fg = colour::light_grey;
        menu.normal_bg = colour::black;
        menu.border_fg = colour::white;
    }
}

// Also resets the whole record. The border style and leaving by Esc apply on both kinds of
// display, the magenta only in colour.
void magenta_menu_defaults(MenuDefinition& menu) {
    menu_defaults(menu);
    if (colour_display()) {
        menu.normal_bg = colour::magenta;
        menu.border_fg = colour::black;
    }
    menu.border_style = 1;
    menu.esc_leaves = true;
}

// On entry choice names the item to highlight first, item 1 if out of range. On return it holds
// the last highlight even after Esc, or 0 for an empty menu, so callers tell a cancel by exit_code
// 1.
void menu_box(MenuDefinition menu, bool remove_when_done, int& choice, int& exit_code) {
    const MenuLayout layout = lay_out(menu);
    const int count = static_cast<int>(layout.items.size());
    const platform::CursorState cursor_before = platform::cursor();
    platform::CellGrid under{};
    // Must be taken before the first draw, or the box itself would be saved.
    if (remove_when_done) under = platform::cells_view();

    // The window is as tall as the list, so the menu does not scroll.
    ListCursor cursor = ListCursor::make(count, count, choice >= 1 && choice <= count ? choice : 1);
    exit_code = 0;
    hide_cursor();
    forget_last_click();
    for (bool done = false; !done;) {
        draw_menu(menu, layout, cursor.current);
        std::uint8_t key = read_pointer_key();
        // The pointer on an item highlights it and a left click chooses it;
        // anywhere else it does nothing. The right button keeps its meaning.
        if (const MouseReport* m = pointer_event(); m && m->kind != MouseKind::right_press) {
            // Both outcomes skip the code below, so of the mouse's actions only the right button
            // reaches the callback.
            const ListPoint p = point_list(cursor, place_of(layout), *m);
            if (p.what == ListPointing::press || p.what == ListPointing::double_press) break;
            continue;
        }
        // The callback sees the key before it is capitalised and may replace it. Setting it to 0
        // ends the menu with the callback's own exit code.
        if (menu.key_callback) {
            int callback_exit = 0;
            menu.key_callback(key, cursor.current, callback_exit);
            hide_cursor();
            if (key == 0) {
                exit_code = callback_exit;
                break;
            }
        }
        key = capital(key);
        if (count == 0) {
            if (key == key::enter || key == key::mouse_left_button) break;
            if ((key == key::esc || key == key::mouse_right_button) && menu.esc_leaves) {
                exit_code = 1;
                break;
            }
            continue;
        }
        // The menu's moves: the keys wrap round, the mouse does not.
        constexpr ListKeys menu_keys{ListKeys::Wrap::always, true, ListKeys::Page::none, true};
        // Moves are tried before numbering, so the space bar steps on and does not choose.
        if (move_by_key(cursor, key, menu_keys)) continue;
        switch (key) {
            case key::enter:
            case key::mouse_left_button:
                done = true;
                break;
            case key::esc:
            case key::mouse_right_button:
                if (menu.esc_leaves) {
                    exit_code = 1;
                    done = true;
                } else {
                    // Where Esc may not leave, it only highlights the last item and the menu goes
                    // on.
                    cursor.last();
                }
                break;
            default:
                if (const int n = item_for_key(menu, layout, key, cursor); n != 0) {
                    cursor.move_to(n);
                    done = true;
                }
                break;
        }
    }
    const int current = cursor.current;
    choice = current;
    // A numbering key moves the highlight after the last draw in the loop, so a box that stays
    // needs this one.
    draw_menu(menu, layout, current);  // the highlight as it ended
    if (remove_when_done) {
        // Only the box's rectangle is put back; changes made elsewhere on the screen meanwhile
        // remain.
        restore_area(under, layout.left, layout.top, layout.right, layout.bottom);
        platform::cursor() = cursor_before;
    } else {
        platform::cursor().shape = cursor_before.shape;
    }
}

}  // namespace screen
