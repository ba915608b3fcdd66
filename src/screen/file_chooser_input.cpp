// The file chooser's input: what each key and mouse action does, by the
// control that has the focus.

#include "screen/file_chooser.hpp"
#include "screen/file_chooser_dialog.hpp"
#include "screen/keys.hpp"
#include "screen/list_pointer.hpp"

namespace screen::chooser {
namespace {

void edit_name(Chooser& ch, std::uint8_t k, bool extended) {
    codec::PathText& name = ch.name;
    std::size_t& cur = ch.name_cursor;
    const bool typed = !extended && k >= 32 && k != key::ctrl_backspace;
    const bool erased = (!extended && k == key::backspace) || (extended && k == key::del);
    if (ch.name_selected && (typed || erased)) {
        // As a selected text is: replaced by what is typed, gone with an erase.
        name.clear();
        cur = 0;
        ch.name_scroll = 0;
    }
    ch.name_selected = false;
    if (erased && name.empty()) {
        // Nothing left to erase.
    } else if (typed) {
        if (name.size() < codec::PathText::capacity) {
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

Outcome choose_entry(Chooser& ch, ListState& list, std::optional<codec::PathText>& result) {
    if (&list == &ch.dirs) {
        if (list.count() > 0) enter_directory(ch, list.entry(list.cursor.current));
        return Outcome::stay;
    }
    result = press_ok(ch);
    return result ? Outcome::chosen : Outcome::stay;
}

Outcome press_button(Chooser& ch, Focus button, std::optional<codec::PathText>& result) {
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

// Where a list's entries stand: its columns left of the scroll bar.
ListPlace place_of(const ListGeometry& g) {
    return {g.col, g.bar_col - 1, list_top};
}

// The list (and its geometry and focus) whose entries or scroll bar hold
// the cell, or nullptr.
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

// The button on the cell, or -1.
int button_at(int col, int row) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (inside(col, row, b.col, button_row, b.col + static_cast<int>(b.text.size()) - 1,
                   button_row))
            return static_cast<int>(i);
    }
    return -1;
}

// A click on a scroll bar: an arrow moves the highlight by one, the track
// between the arrows stands for the whole list.
void scroll_bar(ListState& list, int offset) {
    ListCursor& cursor = list.cursor;
    if (!cursor.scrolls()) return;
    if (offset == 0) {
        cursor.previous(false);
    } else if (offset == list_rows - 1) {
        cursor.next(false);
    } else {
        cursor.move_to(1 + (offset - 1) * (list.count() - 1) / (list_rows - 3));
    }
}

// A click on a file puts its name into the name box. When the file's path
// would not fit, the box goes back to the mask instead, so that OK takes
// the highlighted entry and says that its path is too long.
void pick(Chooser& ch, int item) {
    const std::string& entry = ch.files.entry(item);
    const std::string path = join(ch.dir, entry);
    if (!codec::PathText::fits(path)) {
        ch.picked_name.clear();
        set_name(ch, ch.mask);
        return;
    }
    ch.picked_name = entry;
    ch.picked_path = path;
    set_name(ch, entry);
}

// A double click on an entry: a directory is shown, a file taken.
Outcome open_entry(Chooser& ch, ListState& list, int item, std::optional<codec::PathText>& result) {
    const std::string& entry = list.entry(item);
    if (&list == &ch.dirs || entry.back() == '/') {
        enter_directory(ch, entry);
        return Outcome::stay;
    }
    pick(ch, item);
    result = press_ok(ch);
    return result ? Outcome::chosen : Outcome::stay;
}

Outcome click(Chooser& ch, const MouseReport& at, std::optional<codec::PathText>& result) {
    if (inside(at.col, at.row, name_col, name_row, name_col + name_width - 1, name_row)) {
        ch.focus = Focus::name;
        ch.name_selected = false;
        ch.name_cursor =
            std::min(ch.name.size(), ch.name_scroll + static_cast<std::size_t>(at.col - name_col));
        return Outcome::stay;
    }
    if (const int b = button_at(at.col, at.row); b >= 0) {
        ch.focus = static_cast<Focus>(static_cast<int>(Focus::ok) + b);
        return press_button(ch, ch.focus, result);
    }
    const ListGeometry* g = nullptr;
    Focus focus = Focus::name;
    ListState* list = list_at(ch, at.col, at.row, &g, &focus);
    if (list == nullptr) return Outcome::stay;
    ch.focus = focus;
    if (at.col == g->bar_col) {
        scroll_bar(*list, at.row - list_top);
        return Outcome::stay;
    }
    const ListPoint p = point_list(list->cursor, place_of(*g), at);
    if (p.what == ListPointing::double_press) return open_entry(ch, *list, p.item, result);
    // A single click highlights; on a file it also fills the name box.
    if (p.what == ListPointing::press && list == &ch.files && ch.files.entry(p.item).back() != '/')
        pick(ch, p.item);
    return Outcome::stay;
}

// The wheel scrolls the list under the pointer, else the list that has the
// focus.
void wheel(Chooser& ch, const MouseReport& at) {
    const ListGeometry* g = nullptr;
    Focus focus = Focus::name;
    ListState* list = list_at(ch, at.col, at.row, &g, &focus);
    if (list == nullptr && ch.focus == Focus::files) list = &ch.files;
    if (list == nullptr && ch.focus == Focus::dirs) list = &ch.dirs;
    if (list != nullptr) point_list(list->cursor, {}, at);
}

// Moving over an entry highlights it, over a button shows it as focused.
void hover(Chooser& ch, const MouseReport& at) {
    ch.hover_button = button_at(at.col, at.row);
    const ListGeometry* g = nullptr;
    Focus focus = Focus::name;
    if (ListState* list = list_at(ch, at.col, at.row, &g, &focus))
        point_list(list->cursor, place_of(*g), at);
}

}  // namespace

Outcome handle_key(Chooser& ch, std::uint8_t k, bool extended,
                   std::optional<codec::PathText>& result) {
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
            default:
                break;
        }
    }
    switch (ch.focus) {
        case Focus::name:
            if (!extended && k == key::enter) {
                if (has_wildcards(ch.name.view()) && !name_is_picked(ch)) {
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

Outcome handle_pointer(Chooser& ch, const MouseReport& m, std::optional<codec::PathText>& result) {
    switch (m.kind) {
        case MouseKind::move:
            hover(ch, m);
            return Outcome::stay;
        case MouseKind::left_press:
        case MouseKind::double_click:
            return click(ch, m, result);
        case MouseKind::wheel_up:
        case MouseKind::wheel_down:
            wheel(ch, m);
            return Outcome::stay;
        default:
            return Outcome::stay;
    }
}

}  // namespace screen::chooser
