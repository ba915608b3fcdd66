#include "screen/file_chooser.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "screen/cursor.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"

namespace screen {

namespace {

// The window and its colours (attribute bytes, foreground + 16 x background).
constexpr int win_x1 = 18, win_y1 = 3, win_x2 = 63, win_y2 = 22;
constexpr std::uint8_t window_colour = 0x70, title_colour = 0x71;
// The control colours. Labels: of a control without and with the focus, and
// the directory line. Buttons: the text, the hot key letter, the focused
// button. Lists: the entries, the highlighted entry with and without the
// focus, the scroll bar. Name box: without and with the focus. The message
// line.
constexpr std::uint8_t label_colour = 0x70, label_focus_colour = 0x71, path_colour = 0x78;
constexpr std::uint8_t button_colour = 0x17, button_hot_colour = 0x1a, button_focus_colour = 0x1f;
constexpr std::uint8_t list_colour = 0x17, list_current_focus_colour = 0x3f,
                       list_current_colour = 0x1f, list_bar_colour = 0x7f;
constexpr std::uint8_t input_colour = 0x17, input_focus_colour = 0x1f;
constexpr std::uint8_t message_colour = 0x74;

// The inside layout.
constexpr int name_label_col = 20, name_col = 26, name_row = 5, name_width = 36;
constexpr int label_row = 7, list_top = 8, list_rows = 10;
constexpr int path_row = 18, message_row = 19, button_row = 20;
constexpr int inside_x1 = 20, inside_x2 = 61;

struct ListGeometry {
    int col;
    int width;
    int bar_col;
    std::string_view label;
};
constexpr ListGeometry files_geometry{20, 22, 42, "Files:"};
constexpr ListGeometry dirs_geometry{45, 16, 61, "Directories:"};

struct Button {
    int col;
    std::string_view text;
    std::size_t hot;  // the position of the hot key letter in the text
};
constexpr std::array<Button, 3> buttons{
    {{23, "   OK   ", 3}, {37, " Cancel ", 1}, {51, "  Help  ", 2}}};

constexpr std::string_view no_files = "No Files";
// Two clicks on one entry within this time choose it.
constexpr std::int64_t double_click_ms = 600;

enum class Focus : int { name, files, dirs, ok, cancel, help };
constexpr int focus_count = 6;

struct ListState {
    std::vector<std::string> entries;
    int current = 0;
    int top = 0;

    [[nodiscard]] int count() const { return static_cast<int>(entries.size()); }
    void move_to(int index) {
        current = std::clamp(index, 0, std::max(0, count() - 1));
        if (current < top) top = current;
        if (current >= top + list_rows) top = current - list_rows + 1;
    }
};

struct Chooser {
    std::string dir;   // absolute, without links, "." or ".."
    std::string mask;  // the mask the file list was filled with
    int attribute = 0;
    std::string_view title;
    platform::Text name;  // the name box
    std::size_t name_cursor = 0;
    std::size_t name_scroll = 0;
    ListState files;
    ListState dirs;
    Focus focus = Focus::name;
    // The last click on a list entry, for the double click.
    const ListState* click_list = nullptr;
    int click_index = -1;
    std::int64_t click_at = 0;
};

void put(int col, int row, std::uint8_t attr, std::string_view text) {
    put_text(col, row, attr & 0x0F, attr >> 4, text);
}

void refuse() {
    platform::beep(500, 50);
}

bool has_wildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::string join(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

std::vector<std::string_view> patterns_of(std::string_view mask) {
    std::vector<std::string_view> patterns;
    std::size_t pos = 0;
    while (pos < mask.size()) {
        const std::size_t start = mask.find_first_not_of(' ', pos);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(mask.find(' ', start), mask.size());
        patterns.push_back(mask.substr(start, end - start));
        pos = end;
    }
    if (patterns.empty()) patterns.push_back("*.*");
    return patterns;
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// By name without regard to case; names equal so are ordered by their bytes.
bool name_before(std::string_view a, std::string_view b) {
    const auto cmp = [](char x, char y) { return folded(x) < folded(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cmp)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), cmp)) return false;
    return a < b;
}

std::string_view without_marker(std::string_view entry) {
    return !entry.empty() && entry.back() == '/' ? entry.substr(0, entry.size() - 1) : entry;
}

std::vector<std::string> file_entries_of(const std::vector<platform::DirEntry>& entries,
                                         std::string_view mask, int attribute) {
    std::vector<std::string> list;
    const bool hidden_too = (attribute & file_attribute::hidden) != 0;
    const bool directories = (attribute & file_attribute::directory) != 0;
    for (const platform::DirEntry& e : entries) {
        if (e.hidden && !hidden_too) continue;
        if (e.directory) {
            if (directories) list.push_back(e.name + "/");
        } else if (e.regular && mask_matches(mask, e.name)) {
            list.push_back(e.name);
        }
    }
    return list;
}

std::vector<std::string> directory_entries_of(const std::vector<platform::DirEntry>& entries,
                                              int attribute) {
    std::vector<std::string> list;
    const bool hidden_too = (attribute & file_attribute::hidden) != 0;
    for (const platform::DirEntry& e : entries)
        if (e.directory && (hidden_too || !e.hidden)) list.push_back(e.name);
    return list;
}

void sort_by_name(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return name_before(without_marker(a), without_marker(b));
    });
}

// --- Drawing ---------------------------------------------------------------

void draw_list(const Chooser& ch, const ListState& list, const ListGeometry& g, Focus own) {
    const bool focused = ch.focus == own;
    put(g.col, label_row, focused ? label_focus_colour : label_colour, g.label);
    const bool empty_files = own == Focus::files && list.entries.empty();
    for (int i = 0; i < list_rows; ++i) {
        const int index = list.top + i;
        std::string text;
        if (empty_files && index == 0) {
            text = no_files;
        } else if (index < list.count()) {
            text = list.entries[static_cast<std::size_t>(index)];
        }
        std::string cell = " " + text;
        const auto width = static_cast<std::size_t>(g.width);
        if (cell.size() > width) {
            cell.resize(width - 1);
            cell.push_back('\xAF');  // a name too long for the list ends in a "»"
        }
        cell.resize(width, ' ');
        std::uint8_t attr = list_colour;
        if (index == list.current && (index < list.count() || (empty_files && index == 0)))
            attr = focused ? list_current_focus_colour : list_current_colour;
        put(g.col, list_top + i, attr, cell);
    }
    // The scroll bar, when the entries do not fit.
    const int bottom = list_top + list_rows - 1;
    if (list.count() <= list_rows) {
        fill_area(g.bar_col, list_top, g.bar_col, bottom, 0, 7, ' ');
        return;
    }
    const int fg = list_bar_colour & 0x0F, bg = list_bar_colour >> 4;
    put_char(g.bar_col, list_top, fg, bg, 24);
    put_char(g.bar_col, bottom, fg, bg, 25);
    fill_area(g.bar_col, list_top + 1, g.bar_col, bottom - 1, fg, bg, 176);
    const int track = list_rows - 3;
    put_char(g.bar_col, list_top + 1 + list.current * track / (list.count() - 1), fg, bg, 219);
}

void draw_buttons(const Chooser& ch) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        const bool focused =
            static_cast<int>(ch.focus) == static_cast<int>(Focus::ok) + static_cast<int>(i);
        put(b.col, button_row, focused ? button_focus_colour : button_colour, b.text);
        put(b.col + static_cast<int>(b.hot), button_row, button_hot_colour,
            b.text.substr(b.hot, 1));
    }
}

void draw(const Chooser& ch) {
    draw_box(win_x1, win_y1, win_x2, win_y2, window_colour & 0x0F, window_colour >> 4, 1);
    put_between(win_x1, win_x2, win_y1, title_colour & 0x0F, title_colour >> 4, ch.title);

    const bool name_focused = ch.focus == Focus::name;
    put(name_label_col, name_row, name_focused ? label_focus_colour : label_colour, "Name:");
    std::string shown(ch.name.view().substr(std::min(ch.name_scroll, ch.name.size())));
    shown.resize(static_cast<std::size_t>(name_width), ' ');
    put(name_col, name_row, name_focused ? input_focus_colour : input_colour, shown);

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
    clear_area(win_x1 + 1, message_row, win_x2 - 1, message_row, message_colour & 0x0F,
               message_colour >> 4);
    put(inside_x1, message_row, message_colour, text);
    platform::present();
}

// --- Filling ---------------------------------------------------------------

void fill_lists(Chooser& ch) {
    draw(ch);
    show_message("Reading files...");
    const std::vector<platform::DirEntry> entries =
        platform::read_directory(ch.dir).value_or(std::vector<platform::DirEntry>{});
    std::vector<std::string> files = file_entries_of(entries, ch.mask, ch.attribute);
    std::vector<std::string> dirs = directory_entries_of(entries, ch.attribute);
    show_message("Sorting files...");
    sort_by_name(files);
    sort_by_name(dirs);
    if (ch.dir != "/") dirs.insert(dirs.begin(), "..");
    ch.files = ListState{std::move(files)};
    ch.dirs = ListState{std::move(dirs)};
    show_message("");
    ch.click_list = nullptr;
}

// Shows another directory; false (nothing changed) when it cannot be read.
bool go_to(Chooser& ch, std::string_view where) {
    const std::string real = platform::real_path(where);
    if (real.empty() || !platform::read_directory(real)) return false;
    ch.dir = real;
    fill_lists(ch);
    return true;
}

// Scrolls the name box so that its cursor stays inside it.
void keep_cursor_in_view(Chooser& ch) {
    const auto width = static_cast<std::size_t>(name_width);
    if (ch.name_cursor < ch.name_scroll) ch.name_scroll = ch.name_cursor;
    if (ch.name_cursor >= ch.name_scroll + width) ch.name_scroll = ch.name_cursor - width + 1;
}

void set_name(Chooser& ch, std::string_view text) {
    ch.name = text;
    ch.name_cursor = ch.name.size();
    ch.name_scroll = 0;
    keep_cursor_in_view(ch);
}

void enter_directory(Chooser& ch, std::string_view entry) {
    const std::string came_from = ch.dir.substr(ch.dir.rfind('/') + 1);
    const bool up = entry == "..";
    if (!go_to(ch, join(ch.dir, without_marker(entry)))) {
        refuse();
        return;
    }
    if (up) {
        const auto& d = ch.dirs.entries;
        const auto it = std::find(d.begin(), d.end(), came_from);
        if (it != d.end()) ch.dirs.move_to(static_cast<int>(it - d.begin()));
    }
}

// The name box holds wildcards: they become the mask. A directory in front
// of them ("/home/me/*.asc") is shown as well.
void apply_mask(Chooser& ch) {
    const std::string text(ch.name.view());
    const std::size_t slash = text.rfind('/');
    if (slash != std::string::npos && text.find(' ') == std::string::npos) {
        const std::string where = slash == 0 ? "/" : text.substr(0, slash);
        const std::string pattern = text.substr(slash + 1);
        if (!platform::is_directory(where) || !has_wildcards(pattern)) {
            refuse();
            return;
        }
        ch.mask = pattern;
        set_name(ch, pattern);
        if (!go_to(ch, where)) refuse();
        return;
    }
    ch.mask = text;
    fill_lists(ch);
}

// OK: the chosen path, or nothing when the dialog stays open.
std::optional<platform::Text> press_ok(Chooser& ch) {
    const std::string_view typed = ch.name.view();
    if (!platform::trimmed(typed).empty() && !has_wildcards(typed)) {
        if (platform::is_directory(typed)) {
            // A directory is shown, not returned.
            if (!go_to(ch, typed)) refuse();
            set_name(ch, ch.mask);
            return std::nullopt;
        }
        return platform::Text(typed);
    }
    if (ch.files.entries.empty()) {
        refuse();
        return std::nullopt;
    }
    const std::string& entry = ch.files.entries[static_cast<std::size_t>(ch.files.current)];
    if (entry.back() == '/') {
        enter_directory(ch, entry);
        return std::nullopt;
    }
    const std::string path = join(ch.dir, entry);
    if (!platform::Text::fits(path)) {
        error_box("", "The path of this file is too long!", "");
        return std::nullopt;
    }
    return platform::Text(path);
}

// --- Keys and mouse --------------------------------------------------------

enum class Outcome { stay, chosen, cancelled };

void edit_name(Chooser& ch, std::uint8_t k, bool extended) {
    platform::Text& name = ch.name;
    std::size_t& cur = ch.name_cursor;
    if (!extended && k >= 32 && k != key::ctrl_backspace) {
        if (name.size() < platform::Text::capacity) {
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
// with the letter typed.
void jump_to_letter(ListState& list, char c) {
    for (int step = 1; step <= list.count(); ++step) {
        const int index = (list.current + step) % list.count();
        const std::string& e = list.entries[static_cast<std::size_t>(index)];
        if (!e.empty() && folded(e.front()) == folded(c)) {
            list.move_to(index);
            return;
        }
    }
}

Outcome choose_entry(Chooser& ch, ListState& list, std::optional<platform::Text>& result) {
    if (&list == &ch.dirs) {
        if (list.count() > 0)
            enter_directory(ch, list.entries[static_cast<std::size_t>(list.current)]);
        return Outcome::stay;
    }
    result = press_ok(ch);
    return result ? Outcome::chosen : Outcome::stay;
}

Outcome press_button(Chooser& ch, Focus button, std::optional<platform::Text>& result) {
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
    if (!extended) {
        if (k > 32 && list.count() > 0) jump_to_letter(list, static_cast<char>(k));
        return;
    }
    switch (k) {
        case key::up:
            list.move_to(list.current - 1);
            break;
        case key::down:
            list.move_to(list.current + 1);
            break;
        case key::pgup:
            list.move_to(list.current - list_rows);
            break;
        case key::pgdn:
            list.move_to(list.current + list_rows);
            break;
        case key::home:
            list.move_to(0);
            break;
        case key::end:
            list.move_to(list.count() - 1);
            break;
        default:
            break;
    }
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

Outcome click(Chooser& ch, const MouseReport& at, std::optional<platform::Text>& result) {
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
    const int offset = at.row - list_top;
    if (at.col == g->bar_col) {
        if (list->count() <= list_rows) return Outcome::stay;
        if (offset == 0) {
            list->move_to(list->current - 1);
        } else if (offset == list_rows - 1) {
            list->move_to(list->current + 1);
        } else {
            list->move_to((offset - 1) * (list->count() - 1) / (list_rows - 3));
        }
        return Outcome::stay;
    }
    const int index = list->top + offset;
    if (index >= list->count()) return Outcome::stay;
    const bool twice = ch.click_list == list && ch.click_index == index &&
                       at.at_ms - ch.click_at <= double_click_ms;
    list->move_to(index);
    ch.click_list = list;
    ch.click_index = index;
    ch.click_at = at.at_ms;
    if (!twice) return Outcome::stay;
    ch.click_list = nullptr;
    return choose_entry(ch, *list, result);
}

void wheel(Chooser& ch, const MouseReport& at, int step) {
    const ListGeometry* g = nullptr;
    Focus focus = Focus::name;
    ListState* list = list_at(ch, at.col, at.row, &g, &focus);
    if (list == nullptr && ch.focus == Focus::files) list = &ch.files;
    if (list == nullptr && ch.focus == Focus::dirs) list = &ch.dirs;
    if (list != nullptr) list->move_to(list->current + step);
}

Outcome handle_key(Chooser& ch, std::uint8_t k, bool extended,
                   std::optional<platform::Text>& result) {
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
                if (last_mouse_report().wheel)
                    wheel(ch, last_mouse_report(), k == key::mouse_up ? -1 : 1);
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

std::string starting_directory(std::string_view start_dir) {
    // A start directory longer than the dialog keeps is not used cut: the
    // dialog starts in the current directory instead, as for any other
    // directory it cannot show.
    if (!start_dir.empty() && start_dir.size() <= chosen_path_capacity) {
        const std::string real = platform::real_path(start_dir);
        if (!real.empty() && platform::read_directory(real)) return real;
    }
    const std::string here = platform::real_path(".");
    return here.empty() ? std::string("/") : here;
}

}  // namespace

bool mask_matches(std::string_view mask, std::string_view name) {
    const std::vector<std::string_view> patterns = patterns_of(mask);
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](std::string_view p) { return platform::wildcard_match(p, name); });
}

std::vector<std::string> file_list_entries(std::string_view dir, std::string_view mask,
                                           int attribute) {
    const auto entries = platform::read_directory(dir);
    if (!entries) return {};
    std::vector<std::string> list = file_entries_of(*entries, mask, attribute);
    sort_by_name(list);
    return list;
}

std::vector<std::string> directory_list_entries(std::string_view dir, int attribute) {
    const auto entries = platform::read_directory(dir);
    if (!entries) return {};
    std::vector<std::string> list = directory_entries_of(*entries, attribute);
    sort_by_name(list);
    if (dir != "/") list.insert(list.begin(), "..");
    return list;
}

bool chosen_path_fits(std::string_view path) {
    if (path.size() <= chosen_path_capacity) return true;
    error_box("", "The chosen path is too long!", "At most 80 characters can be used.");
    return false;
}

platform::Text file_chooser(std::string_view start_dir, std::string_view mask, int attribute,
                            std::string_view title) {
    const platform::CellGrid under = platform::cells_view();
    const platform::CursorState cursor_before = platform::cursor();

    Chooser ch;
    ch.dir = starting_directory(start_dir);
    ch.mask = platform::trimmed(mask).empty() ? std::string("*.*") : std::string(mask);
    ch.attribute = attribute;
    ch.title = title;
    set_name(ch, mask);
    fill_lists(ch);

    std::optional<platform::Text> result;
    Outcome outcome = Outcome::stay;
    while (outcome == Outcome::stay) {
        draw(ch);
        const std::uint8_t k = read_key();
        outcome = handle_key(ch, k, extended_key(), result);
    }

    platform::cells() = under;
    platform::cursor() = cursor_before;
    return outcome == Outcome::chosen ? *result : platform::Text();
}

}  // namespace screen
