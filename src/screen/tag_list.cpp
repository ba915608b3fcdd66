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

// What a running list keeps of its own: the settings it started with and
// its check marks, which no list run by one of its callbacks can change.
struct RunningList {
    TagListSettings settings;
    std::vector<bool> tags;
};

// The folded first character of an item, when a letter can reach it.
std::uint8_t first_letter(std::string_view text) {
    if (text.empty()) return 0;
    return folded_cell(static_cast<std::uint8_t>(text.front()));
}

void draw_row(const RunningList& r, const ListLayout& l, std::string_view item, int n, int row,
              bool highlighted) {
    const TagListSettings& s = r.settings;
    std::string text(item.substr(0, static_cast<std::size_t>(l.width)));
    text.resize(static_cast<std::size_t>(l.width), ' ');
    const int fg = highlighted ? s.highlight_fg : s.normal_fg;
    const int bg = highlighted ? s.highlight_bg : s.normal_bg;
    const int col = l.left + 1;
    put_char(col, row, fg, bg, highlighted ? s.left_marker : ' ');
    const bool marked = r.tags[static_cast<std::size_t>(n)];
    put_char(col + 1, row, fg, bg, marked ? s.check_char : ' ');
    const std::uint8_t mark = s.item_mark ? s.item_mark(n) : 0;
    put_char(col + 2, row, highlighted ? fg : s.mark_fg, bg, mark != 0 ? mark : ' ');
    put_text(col + 3, row, fg, bg, text);
    put_char(col + 3 + l.width, row, fg, bg, highlighted ? s.right_marker : ' ');
    if (!highlighted && is_letter_or_digit(first_letter(text)))
        put_char(col + 3, row, s.hot_fg, s.normal_bg, static_cast<std::uint8_t>(text.front()));
}

void draw_list(const RunningList& r, const ListLayout& l,
               std::span<const std::string_view> items, int first_shown, int current) {
    const TagListSettings& s = r.settings;
    const int count = static_cast<int>(items.size());
    draw_frame(l.left, l.top, l.right, l.bottom, s.border_fg, s.border_bg, s.border_style);
    const int title_room = l.right - l.left - 2;
    if (!s.title.empty() && title_room > 0)
        put_text(l.left + 2, l.top, s.border_fg, s.border_bg,
                 std::string_view(s.title).substr(0, static_cast<std::size_t>(title_room)));
    clear_area(l.left + 1, l.top + 1, l.right - 1, l.bottom - 1, s.normal_fg, s.normal_bg);
    for (int i = 0; i < l.rows; ++i) {
        const int n = first_shown + i;
        if (n > count) break;
        draw_row(r, l, items[static_cast<std::size_t>(n - 1)], n, l.top + 1 + i, n == current);
    }
    if (l.scrolls) {
        if (first_shown > 1) put_char(l.right, l.top + 1, s.border_fg, s.border_bg, arrow_up);
        if (first_shown + l.rows - 1 < count)
            put_char(l.right, l.bottom - 1, s.border_fg, s.border_bg, arrow_down);
    }
}

// The list's movement keys, by its own rules: Up and Down wrap only when
// every item is shown (the mouse never wraps), a page moves the window too.
bool move(std::uint8_t key, ListCursor& cursor) {
    constexpr ListKeys tag_list_keys{ListKeys::Wrap::when_all_shown, false, ListKeys::Page::window,
                                     true};
    return move_by_key(cursor, key, tag_list_keys);
}

// A typed character goes to the next other item that begins with it.
void jump(std::span<const std::string_view> items, std::uint8_t key, ListCursor& cursor) {
    const std::uint8_t wanted = folded_cell(key);
    if (key <= ' ' || key == 127 || key == 255) return;
    cursor.to_match(cursor.current + 1, cursor.count - 1, [&](int item) {
        return first_letter(items[static_cast<std::size_t>(item - 1)]) == wanted;
    });
}

// This list's marks where its callbacks read them.
void publish_marks(const RunningList& r) {
    tag_list_settings().tags = r.tags;
}

// Flips the item's check mark, asking first when it would be set (the
// check reads the list's marks in `tags`).
void toggle(RunningList& r, int item) {
    if (item < 1) return;
    const auto n = static_cast<std::size_t>(item);
    if (!r.tags[n] && r.settings.may_mark) {
        publish_marks(r);
        if (!r.settings.may_mark(item)) return;
    }
    r.tags[n] = !r.tags[n];
    publish_marks(r);
    if (r.settings.mark_changed) r.settings.mark_changed(item);
}

bool inside_box(const ListLayout& l, int col, int row) {
    return col >= l.left && col <= l.right && row >= l.top && row <= l.bottom;
}

// Acts on a mouse action (the right button aside): true when the list took
// it, false for a left click outside the box, which goes on as the left
// mouse button. On an item the pointer highlights it, and a press on the
// marker or check cell flips the check mark; a click on a scroll mark
// scrolls by one; the wheel scrolls by three.
bool point(RunningList& r, const ListLayout& l, ListCursor& cursor, const MouseReport& m) {
    if (!inside_box(l, m.col, m.row)) {
        if (m.left_click()) return false;
        if (m.kind == MouseKind::move) return true;
    }
    if (m.left_click() && m.col == l.right && l.scrolls) {
        if (m.row == l.top + 1 && cursor.top > 1) cursor.page_by(-1);
        if (m.row == l.bottom - 1 && cursor.bottom() < cursor.count) cursor.page_by(1);
        return true;
    }
    const ListPoint p = point_list(cursor, {l.left + 1, l.right - 1, l.top + 1}, m);
    const bool on_check = p.col <= 1;
    if ((p.what == ListPointing::press || p.what == ListPointing::double_press) && on_check &&
        r.settings.tagging) {
        toggle(r, p.item);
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
    TagListSettings& shared = tag_list_settings();
    RunningList r{shared, std::vector<bool>(items.size() + 1, false)};
    for (std::size_t n = 1; n < r.tags.size() && n < shared.start_tags.size(); ++n)
        r.tags[n] = shared.start_tags[n];
    r.settings.tags.clear();
    r.settings.start_tags.clear();
    const TagListSettings& s = r.settings;
    shared.start_item = 0;
    shared.start_tags.clear();
    const int count = static_cast<int>(items.size());
    const ListLayout layout = lay_out(s, items);
    const platform::CursorShape shape_before = platform::cursor().shape;

    shared.tags = r.tags;
    shared.finish_list = false;
    shared.move_to = 0;
    ListCursor cursor = ListCursor::make(count, layout.rows);
    if (s.start_item > 1) cursor.move_to(s.start_item);
    hide_cursor();
    forget_last_click();
    std::uint8_t ending_key = 0;
    const int resizes = platform::resize_count();
    for (;;) {
        if (s.resized && platform::resize_count() != resizes) {
            shared.finish_list = true;
            s.resized();
            break;
        }
        draw_list(r, layout, items, cursor.top, cursor.current);
        std::uint8_t key = read_pointer_key(static_cast<bool>(s.resized));
        if (key == 0) continue;  // a resize woke the list
        const std::uint8_t read = key;
        const bool read_plain = !extended_key();
        const int before = cursor.current;
        const MouseReport* m = pointer_event();
        if (m && m->kind != MouseKind::right_press && point(r, layout, cursor, *m)) {
            if (cursor.current != before && s.highlight_moved) s.highlight_moved(cursor.current);
            continue;
        }
        if (s.key_callback) {
            publish_marks(r);
            shared.finish_list = false;
            shared.move_to = 0;
            s.key_callback(key, cursor.current);
        }
        // A move asked for takes the place of the key.
        if (take_requested_move(shared, cursor) && !shared.finish_list) continue;
        // A key the callback put in place of the one read is what its code
        // says: a character below 128, an extended key from 128 on.
        const bool plain = key == read ? read_plain : key < 128;
        // A character of the code page's upper half, typed (an "é"), is no
        // key of the list, whatever extended key shares its code.
        const bool typed = plain && key >= 128;
        ending_key = key;
        bool done = shared.finish_list;
        if (!typed && s.exit_keys.contains(key)) {
            done = true;
        } else if (!typed && key != 0 && s.toggle_keys.contains(key) && s.tagging) {
            toggle(r, cursor.current);
        } else if (plain && key == key::esc) {
            if (s.esc_leaves || count == 0) done = true;
        } else if (!plain && key == key::mouse_right_button) {
            if (s.esc_leaves) done = true;
        } else if (count != 0) {
            if (plain)
                jump(items, key, cursor);
            else
                move(key, cursor);
            if (cursor.current != before && s.highlight_moved && !done)
                s.highlight_moved(cursor.current);
        }
        if (done) break;
    }
    draw_list(r, layout, items, cursor.top, cursor.current);
    shared.tags = std::move(r.tags);
    shared.last_key = ending_key;
    shared.current_item = cursor.current;
    platform::cursor().shape = shape_before;
}

std::uint8_t folded_cell(std::uint8_t cell) {
    if (cell >= 'A' && cell <= 'Z') return static_cast<std::uint8_t>(cell - 'A' + 'a');
    if (cell < 128) return cell;
    // CP437 128 to 165: the accented Latin letters.
    static constexpr char latin[] = "cueaaaaceeeiiiaaeaaooouuyou\0\0\0\0faiounn";
    if (cell <= 165) {
        const char base = latin[cell - 128];
        return base != '\0' ? static_cast<std::uint8_t>(base) : cell;
    }
    switch (cell) {
        case 225:  // ß
            return 's';
        case 228:  // Σ
            return 229;
        case 232:  // Φ
            return 237;
        default:
            return cell;
    }
}

bool is_letter_or_digit(std::uint8_t cell) {
    const std::uint8_t c = folded_cell(cell);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // The Greek letters of code page 437 (and the micro sign).
    return (c >= 224 && c <= 235 && c != 225 && c != 228 && c != 232) || c == 237 || c == 238;
}

}  // namespace screen
