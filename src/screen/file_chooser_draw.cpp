// The file chooser's drawing: the window, the name box, the two lists with
// their scroll bars, the directory line and the buttons.

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/file_chooser_dialog.hpp"
#include "screen/primitives.hpp"

namespace screen::chooser {
namespace {

// Splits an attribute byte for put_text: 0x71 gives foreground 1 on background 7.
void put(int col, int row, std::uint8_t attr, std::string_view text) {
    put_text(col, row, attr & 0x0F, attr >> 4, text);
}

// Draws all ten rows each time, blank ones included, so that nothing of a longer list stays
// behind. Items count from 1, and cursor.top is the item in the first row.
void draw_list(const Chooser& ch, const ListState& list, const ListGeometry& g, Focus own) {
    const bool focused = ch.focus == own;
    put(g.col, label_row, focused ? label_focus_colour : label_colour, g.label);
    const bool empty_files = own == Focus::files && list.entries.empty();
    const ListCursor& cursor = list.cursor;
    for (int i = 0; i < list_rows; ++i) {
        const int item = cursor.top + i;
        std::string text;
        if (empty_files && item == 1) {
            text = no_files;
        } else if (item <= list.count()) {
            text = list.entry(item);
        }
        std::string cell = " " + text;
        const auto width = static_cast<std::size_t>(g.width);
        if (cell.size() > width) {
            // In the file list, 22 wide, a name of 21 characters just fits behind the leading
            // blank; a longer one keeps its first 20 and the mark.
            cell.resize(width - 1);
            cell.push_back('\xAF');  // a name too long for the list ends in a "»"
        }
        cell.resize(width, ' ');
        std::uint8_t attr = list_colour;
        // An empty file list highlights its "No Files".
        if (item == cursor.current || (empty_files && item == 1))
            attr = focused ? list_current_focus_colour : list_current_colour;
        put(g.col, list_top + i, attr, cell);
    }
    // The scroll bar, when the entries do not fit.
    const int bottom = list_top + list_rows - 1;
    if (!cursor.scrolls()) {
        // Paints over a bar left by an earlier, longer list, in the window's own colours.
        fill_area(g.bar_col, list_top, g.bar_col, bottom, 0, 7, ' ');
        return;
    }
    const int fg = list_bar_colour & 0x0F, bg = list_bar_colour >> 4;
    put_char(g.bar_col, list_top, fg, bg, 24);
    put_char(g.bar_col, bottom, fg, bg, 25);
    fill_area(g.bar_col, list_top + 1, g.bar_col, bottom - 1, fg, bg, 176);
    // The marker moves over 8 rows, 9 to 16, between the two end characters, so its offset runs
    // from 0 to 7. Item 11 of 21 gives 10 * 7 / 20 = 3, row 12; the last item gives 7, row 16. The
    // bar is drawn only when the entries do not fit, so the divisor is not 0.
    const int track = list_rows - 3;
    put_char(g.bar_col, list_top + 1 + (cursor.current - 1) * track / (list.count() - 1), fg, bg,
             219);
}

// The buttons array must keep the order of ok, cancel and help in Focus, because a button's index
// is added to Focus::ok to find its focus value.
void draw_buttons(const Chooser& ch) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        // The button under the pointer shows as the focused one does.
        const bool focused =
            static_cast<int>(ch.focus) == static_cast<int>(Focus::ok) + static_cast<int>(i) ||
            ch.hover_button == static_cast<int>(i);
        put(b.col, button_row, focused ? button_focus_colour : button_colour, b.text);
        // Drawn over the text just put, so the hot letter keeps its colour on a focused button
        // too; for Cancel it stands at column 37 + 1 = 38.
        put(b.col + static_cast<int>(b.hot), button_row, button_hot_colour,
            b.text.substr(b.hot, 1));
    }
}

}  // namespace

void draw(const Chooser& ch) {
    draw_box(win_x1, win_y1, win_x2, win_y2, window_colour & 0x0F, window_colour >> 4, 1);
    put_between(win_x1, win_x2, win_y1, title_colour & 0x0F, title_colour >> 4, ch.title);

    const bool name_focused = ch.focus == Focus::name;
    put(name_label_col, name_row, name_focused ? label_focus_colour : label_colour, "Name:");
    std::string shown(ch.name.view().substr(std::min(ch.name_scroll, ch.name.size())));
    shown.resize(static_cast<std::size_t>(name_width), ' ');
    put(name_col, name_row, name_focused ? input_focus_colour : input_colour, shown);
    if (name_focused && ch.name_selected && ch.name_scroll < ch.name.size()) {
        const std::size_t selected =
            std::min(ch.name.size() - ch.name_scroll, static_cast<std::size_t>(name_width));
        put(name_col, name_row, input_selected_colour, shown.substr(0, selected));
    }

    draw_list(ch, ch.files, files_geometry, Focus::files);
    draw_list(ch, ch.dirs, dirs_geometry, Focus::dirs);

    const auto room = static_cast<std::size_t>(inside_x2 - inside_x1 + 1);
    std::string path = ch.dir;
    if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
    put(inside_x1, path_row, path_colour, path);
    draw_buttons(ch);

    if (name_focused) {
        move_cursor(name_col + static_cast<int>(ch.name_cursor - ch.name_scroll), name_row);
        normal_cursor();
    } else {
        hide_cursor();
    }
}

void show_message(std::string_view text) {
    // Blanks the row between the frame's sides first, so a shorter message leaves no rest of the
    // last one and an empty text just clears it.
    clear_area(win_x1 + 1, message_row, win_x2 - 1, message_row, message_colour & 0x0F,
               message_colour >> 4);
    put(inside_x1, message_row, message_colour, text);
    // Needed here because fill_lists goes on to read and sort without waiting for a key.
    platform::present();
}

}  // namespace screen::chooser
