// The file chooser's input: what each key and mouse action does, by the
// control that has the focus.

#include "screen/file_chooser.hpp"
#include "screen/file_chooser_dialog.hpp"
#include "screen/keys.hpp"

namespace screen::chooser {
namespace {

// Two clicks on one entry within this time choose it.
constexpr std::int64_t double_click_ms = 600;

void edit_name(Chooser& ch, std::uint8_t k, bool extended) {
    platform::PathText& name = ch.name;
    std::size_t& cur = ch.name_cursor;
    if (!extended && k >= 32 && k != key::ctrl_backspace) {
        if (name.size() < platform::PathText::capacity) {
            name.insert(cur, static_cast<char>(k));
            ++cur;
        }
    } else if (!extended && k == key::backspace) {
        if (cur > 0) name.erase(--cur);
    } else if (extended && k == key::del) {
        name.erase(cur);
    } else if (extended && k == key::left) {
        if (cur > 0) --cur;
    } else if (extended && k == key::right) {
        if (cur < name.size()) ++cur;
    } else if (extended && k == key::home) {
        cur = 0;
    } else if (extended && k == key::end) {
        cur = name.size();
    } else if (extended && k == key::alt_d) {
        set_name(ch, "");
    }
    keep_cursor_in_view(ch);
}

// Moves the highlight to the next entry after the current one that starts
// with the letter typed (the current one last).
void jump_to_letter(ListState& list, char c) {
    list.cursor.to_match(list.cursor.current + 1, list.count(), [&](int item) {
        const std::string& e = list.entry(item);
        return !e.empty() && folded(e.front()) == folded(c);
    });
}

Outcome choose_entry(Chooser& ch, ListState& list, std::optional<platform::PathText>& result) {
    if (&list == &ch.dirs) {
        if (list.count() > 0) enter_directory(ch, list.entry(list.cursor.current));
        return Outcome::stay;
    }
    result = press_ok(ch);
    return result ? Outcome::chosen : Outcome::stay;
}

Outcome press_button(Chooser& ch, Focus button, std::optional<platform::PathText>& result) {
    switch (button) {
        case Focus::ok:
            result = press_ok(ch);
            return result ? Outcome::chosen : Outcome::stay;
        case Focus::cancel:
            return Outcome::cancelled;
        default:
            file_chooser_help(static_cast<int>(ch.focus));
            return Outcome::stay;
    }
}

void list_key(ListState& list, std::uint8_t k, bool extended) {
    ListCursor& cursor = list.cursor;
    if (!extended) {
        if (k > 32 && list.count() > 0) jump_to_letter(list, static_cast<char>(k));
        return;
    }
    // The arrows stop at the ends; a page moves the highlight.
    constexpr ListKeys chooser_keys{ListKeys::Wrap::never, false, ListKeys::Page::highlight, false};
    move_by_key(cursor, k, chooser_keys);
}

bool inside(int col, int row, int x1, int y1, int x2, int y2) {
    return col >= x1 && col <= x2 && row >= y1 && row <= y2;
}

// The list (and its geometry) whose entries or scroll bar hold the cell.
ListState* list_at(Chooser& ch, int col, int row, const ListGeometry** geometry, Focus* focus) {
    const int bottom = list_top + list_rows - 1;
    if (inside(col, row, files_geometry.col, list_top, files_geometry.bar_col, bottom)) {
        *geometry = &files_geometry;
        *focus = Focus::files;
        return &ch.files;
    }
    if (inside(col, row, dirs_geometry.col, list_top, dirs_geometry.bar_col, bottom)) {
        *geometry = &dirs_geometry;
        *focus = Focus::dirs;
        return &ch.dirs;
    }
    return nullptr;
}

Outcome click(Chooser& ch, const MouseReport& at, std::optional<platform::PathText>& result) {
    if (inside(at.col, at.row, name_col, name_row, name_col + name_width - 1, name_row)) {
        ch.focus = Focus::name;
        ch.name_cursor =
            std::min(ch.name.size(), ch.name_scroll + static_cast<std::size_t>(at.col - name_col));
        return Outcome::stay;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (inside(at.col, at.row, b.col, button_row, b.col + static_cast<int>(b.text.size()) - 1,
                   button_row)) {
            ch.focus = static_cast<Focus>(static_cast<int>(Focus::ok) + static_cast<int>(i));
            return press_button(ch, ch.focus, result);
        }
    }
    const ListGeometry* g = nullptr;
    Focus focus = Focus::name;
    ListState* list = list_at(ch, at.col, at.row, &g, &focus);
    if (list == nullptr) return Outcome::stay;
    ch.focus = focus;
    ListCursor& cursor = list->cursor;
    const int offset = at.row - list_top;
    if (at.col == g->bar_col) {
        if (!cursor.scrolls()) return Outcome::stay;
        if (offset == 0) {
            cursor.previous(false);
        } else if (offset == list_rows - 1) {
            cursor.next(false);
        } else {
            // The track between the arrows stands for the whole list.
            cursor.move_to(1 + (offset - 1) * (list->count() - 1) / (list_rows - 3));
        }
        return Outcome::stay;
    }
    const int item = cursor.top + offset;
    const bool twice =
        ch.click_list == list && ch.click_item == item && at.at_ms - ch.click_at <= double_click_ms;
    if (!cursor.to_row(offset)) return Outcome::stay;
    ch.click_list = list;
    ch.click_item = item;
    ch.click_at = at.at_ms;
    if (!twice) return Outcome::stay;
    ch.click_list = nullptr;
    return choose_entry(ch, *list, result);
}

void wheel(Chooser& ch, const MouseReport& at, bool up) {
    const ListGeometry* g = nullptr;
    Focus focus = Focus::name;
    ListState* list = list_at(ch, at.col, at.row, &g, &focus);
    if (list == nullptr && ch.focus == Focus::files) list = &ch.files;
    if (list == nullptr && ch.focus == Focus::dirs) list = &ch.dirs;
    if (list == nullptr) return;
    if (up)
        list->cursor.previous(false);
    else
        list->cursor.next(false);
}

}  // namespace

Outcome handle_key(Chooser& ch, std::uint8_t k, bool extended,
                   std::optional<platform::PathText>& result) {
    if (!extended && k == key::esc) return Outcome::cancelled;
    if (!extended && k == key::tab) {
        ch.focus = static_cast<Focus>((static_cast<int>(ch.focus) + 1) % focus_count);
        return Outcome::stay;
    }
    if (extended) {
        switch (k) {
            case key::shift_tab:
                ch.focus = static_cast<Focus>((static_cast<int>(ch.focus) + focus_count - 1) %
                                              focus_count);
                return Outcome::stay;
            case key::alt_o:
                return press_button(ch, Focus::ok, result);
            case key::alt_c:
                return Outcome::cancelled;
            case key::alt_h:
            case key::f1:
                return press_button(ch, Focus::help, result);
            case key::mouse_left_button:
                return click(ch, last_mouse_report(), result);
            case key::mouse_up:
            case key::mouse_down:
                if (last_mouse_report().wheel) wheel(ch, last_mouse_report(), k == key::mouse_up);
                return Outcome::stay;
            default:
                break;
        }
    }
    switch (ch.focus) {
        case Focus::name:
            if (!extended && k == key::enter) {
                if (has_wildcards(ch.name.view())) {
                    apply_mask(ch);
                    return Outcome::stay;
                }
                result = press_ok(ch);
                return result ? Outcome::chosen : Outcome::stay;
            }
            edit_name(ch, k, extended);
            return Outcome::stay;
        case Focus::files:
        case Focus::dirs: {
            ListState& list = ch.focus == Focus::files ? ch.files : ch.dirs;
            if (!extended && k == key::enter) return choose_entry(ch, list, result);
            list_key(list, k, extended);
            return Outcome::stay;
        }
        default:
            if (!extended && (k == key::enter || k == key::space))
                return press_button(ch, ch.focus, result);
            return Outcome::stay;
    }
}

}  // namespace screen::chooser
