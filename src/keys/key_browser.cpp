#include "keys/key_browser.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "keys/command_words.hpp"
#include "keys/copy_key.hpp"
#include "keys/find_in_list.hpp"
#include "keys/key_browser_screen.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_choice.hpp"
#include "keys/key_data.hpp"
#include "keys/key_details.hpp"
#include "keys/key_operations_menu.hpp"
#include "keys/key_view.hpp"
#include "keys/own_key.hpp"
#include "keys/paste_key.hpp"
#include "keys/pgp_arguments.hpp"
#include "keys/recipients_from_marks.hpp"
#include "keys/ring_setting.hpp"
#include "keys/shown_text.hpp"
#include "keys/user_id_list.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/environment_error.hpp"
#include "screen/file_chooser.hpp"
#include "screen/keys.hpp"
#include "screen/menu_box.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"
#include "screen/tag_list.hpp"

namespace keys {
namespace {

// The screen as it was when the key came, for the boxes that put it back.
constexpr int browser_slot = 9;
constexpr std::uint8_t key_data_error = 2;

// The message composition handed in, while the browser runs.
const ComposeMessage*& compose_message() {
    static const ComposeMessage* compose = nullptr;
    return compose;
}

// The width of the names column: the ring's longest name, at most 23 (see
// make_user_id_list). The list is cut to it, so that it ends just left of
// the legend box.
int names_width() {
    return user_id_list().names_width;
}

// The keys the list shows, in its order (numbers in the key list): item i
// of the list is key shown_keys()[i - 1].
std::vector<int>& shown_keys() {
    static std::vector<int> keys;
    return keys;
}

// The key of a list item (from 1); 0 for none.
int key_of_item(int item) {
    const std::vector<int>& shown = shown_keys();
    if (item < 1 || item > static_cast<int>(shown.size())) return 0;
    return shown[static_cast<std::size_t>(item - 1)];
}

// The list item that shows a key; 0 when the list does not show it.
int item_of_key(int key) {
    const std::vector<int>& shown = shown_keys();
    const auto at = std::find(shown.begin(), shown.end(), key);
    return at == shown.end() ? 0 : static_cast<int>(at - shown.begin()) + 1;
}

// The check marks, all of them and those on keys the list does not show,
// counted when the list starts and when a mark changes (not at each move).
struct MarkCounts {
    int marked = 0;
    int hidden = 0;
};

MarkCounts& mark_counts() {
    static MarkCounts counts;
    return counts;
}

void count_marks() {
    const std::vector<bool>& marks = key_browser_state().marks;
    std::vector<bool> shown(marks.size(), false);
    for (const int key : shown_keys())
        if (static_cast<std::size_t>(key) < shown.size())
            shown[static_cast<std::size_t>(key)] = true;
    MarkCounts counts;
    for (std::size_t n = 1; n < marks.size(); ++n) {
        if (!marks[n]) continue;
        ++counts.marked;
        if (!shown[n]) ++counts.hidden;
    }
    mark_counts() = counts;
}

// The marks of the list as it runs (in `tags`, by item) put into the marks
// by key.
void take_list_marks() {
    KeyBrowserState& state = key_browser_state();
    state.marks.resize(static_cast<std::size_t>(user_id_list().count) + 1, false);
    const std::vector<bool>& tags = screen::tag_list_settings().tags;
    for (std::size_t item = 1; item <= shown_keys().size(); ++item) {
        const auto key = static_cast<std::size_t>(shown_keys()[item - 1]);
        state.marks[key] = item < tags.size() && tags[item];
    }
}

// While marks are on keys the list does not show, the bottom row says so.
void draw_bottom_row() {
    const int hidden = mark_counts().hidden;
    if (hidden == 0) return;
    const int marked = mark_counts().marked;
    const int row = 25 + extra_rows();
    screen::clear_row(row, screen::colour::light_red, screen::colour::black);
    screen::put_centered(row, screen::colour::light_red, screen::colour::black,
                         std::to_string(marked) + " marked, " + std::to_string(hidden) +
                             " hidden - F3 composes to all - F8 shows other keys");
}

void draw_frame() {
    // An empty list is a frame one row high.
    const int rows = std::max(static_cast<int>(shown_keys().size()), 1);
    draw_key_browser_frame({rows, names_width(), key_data().long_key_ids, extra_rows()});
    draw_bottom_row();
}

// The list's items: the entries of the shown keys cut to the names column
// (an entry made from a user ID without a name before its address can be
// longer).
std::vector<std::string_view> list_items() {
    const UserIdList& list = user_id_list();
    const auto width = static_cast<std::size_t>(names_width());
    std::vector<std::string_view> items;
    items.reserve(shown_keys().size());
    for (const int key : shown_keys())
        items.push_back(list.entry[static_cast<std::size_t>(key - 1)].view().substr(0, width));
    return items;
}

void show_details() {
    const keyring::KeyRing& ring = key_data();
    const int current = key_browser_state().current;
    if (current == 0) {
        screen::put_text(16, 9 + extra_rows(), screen::colour::yellow, screen::colour::blue,
                         "No key of this ring passes the filter (F8 changes it).");
        return;
    }
    show_key_details(key_values(ring, current), pgp_runner::settings().my_name, ring.long_key_ids,
                     extra_rows());
}

void put_back_screen() {
    screen::restore_screen(browser_slot);
    screen::discard_screen(browser_slot);
}

void end_list_and_regather() {
    screen::tag_list_settings().finish_list = true;
    key_browser_state().regather = true;
}

void set_list_settings() {
    screen::TagListSettings& s = screen::tag_list_settings();
    s.left = 1;
    s.top = 1;
    // A taller screen shows more entries.
    s.visible_rows = 5 + extra_rows();
    s.border_bg = screen::colour::blue;
    s.normal_bg = screen::colour::blue;
    s.right_marker = ' ';
    s.exit_keys = screen::KeySet{screen::key::esc};
    s.key_callback = key_browser_key;
    s.highlight_moved = key_highlight_moved;
    // The marks choose recipients for F3.
    s.may_mark = [](int item) { return may_be_recipient(key_data(), key_of_item(item)); };
    s.item_mark = [](int item) { return mark_of(user_id_list(), key_of_item(item)); };
    s.mark_changed = [](int /*item*/) {
        take_list_marks();
        count_marks();
        draw_bottom_row();
    };
    // Another size of the terminal: the screen is laid out anew, with the
    // same marks and the same key.
    s.resized = [] {
        take_list_marks();
        key_browser_state().relist = true;
    };
    const KeyBrowserState& state = key_browser_state();
    s.title = view_title(state.order, state.filter);
    add_find(s, key_data(), &shown_keys(), 25 + extra_rows());
}

// The list's callbacks belong to this screen only.
void clear_list_callbacks() {
    screen::TagListSettings& s = screen::tag_list_settings();
    s.key_callback = nullptr;
    s.highlight_moved = nullptr;
    s.may_mark = nullptr;
    s.item_mark = nullptr;
    s.mark_changed = nullptr;
    s.resized = nullptr;
    s.title.clear();
}

// The browser's windows: the list's frame (as wide as its longest item),
// the legend box and the details box. A click anywhere else (below a short
// list, beside a narrow one, on the bottom line) chooses another ring.
bool on_a_window(int col, int row) {
    std::size_t longest = 0;
    for (const std::string_view item : list_items())
        longest = std::max(longest, item.size());
    const int list_right = static_cast<int>(longest) + 7;
    const int e = extra_rows();
    const int list_bottom = std::max(std::min(static_cast<int>(shown_keys().size()), 5 + e), 1) + 2;
    if (col <= list_right && row <= list_bottom) return true;
    if (col >= names_width() + 8 && row <= 7) return true;
    return row >= 8 + e && row <= 24 + e;
}

// The key highlighted before the ring was listed again, to be found in the
// new listing: its position, key ID and user ID.
struct HighlightedKey {
    int number = 1;
    std::string key_id;
    std::string user_id;
};

HighlightedKey highlighted_key() {
    HighlightedKey k;
    k.number = key_browser_state().current;
    const keyring::KeyRing& ring = key_data();
    if (k.number >= 1 && k.number <= static_cast<int>(ring.key_list.size())) {
        const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(k.number - 1)];
        k.key_id = key.key_id.str();
        k.user_id = key.user_id.str();
    }
    return k;
}

// The same key in the new listing when it is still there (by key ID and user
// ID, else by key ID); otherwise 0 (the list then starts on the entry that
// took its place).
int find_again(const HighlightedKey& k) {
    const keyring::KeyRing& ring = key_data();
    const int count = user_id_list().count;
    int by_id = 0;
    for (int i = 1; i <= count; ++i) {
        const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(i - 1)];
        if (key.key_id.view() != k.key_id) continue;
        if (key.user_id.view() == k.user_id) return i;
        if (by_id == 0) by_id = i;
    }
    return by_id;
}

// F3 composes to every marked key, whether the list shows it or not.
void compose_to_marked() {
    take_list_marks();
    const std::vector<bool>& marks = key_browser_state().marks;
    if (!recipients_from_marks(key_data(), user_id_list().count, recipient_string(),
                               [&marks](int key) {
                                   return static_cast<std::size_t>(key) < marks.size() &&
                                          marks[static_cast<std::size_t>(key)];
                               }))
        return;
    if (recipient_string().empty()) {
        draw_no_recipients_notice(extra_rows());
        return;
    }
    say_if_own_key_is_missing();
    if (compose_message() != nullptr && *compose_message()) (*compose_message())();
    screen::tag_list_settings().finish_list = true;
    key_browser_state().regather = false;
    put_back_screen();
}

// F4: the keys of a key file, or a pasted key block.
int how_to_add() {
    screen::MenuDefinition menu;
    screen::magenta_menu_defaults(menu);
    menu.title = "Add a Key";
    menu.items[0] = "  From a file";
    menu.items[1] = "  Paste a key block";
    menu.item_count = 2;
    int choice = 1;
    int exit_code = 0;
    screen::menu_box(menu, true, choice, exit_code);
    return exit_code == 0 ? choice : 0;
}

void add_from_a_file() {
    const codec::PathText chosen = screen::file_chooser(pgp_runner::settings().pgp_dir,
                                                        "*.asc *.pgp", 63, " Choose a PGP Key ");
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    pgp_arguments() = add_key_arguments(chosen, pgp_runner::settings().key_ring);
    add_the_ring(pgp_arguments());
    pgp_runner::run_pgp(pgp_arguments());
    end_list_and_regather();
}

void add_a_key() {
    const int how = how_to_add();
    if (how == 1) {
        add_from_a_file();
    } else if (how == 2 && paste_a_key()) {
        end_list_and_regather();
    } else {
        put_back_screen();
    }
}

void choose_another_ring() {
    const codec::PathText chosen = screen::file_chooser(pgp_runner::settings().pgp_dir, "*.pgp", 32,
                                                        " Choose a PGP Key Ring File ");
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    pgp_runner::settings().key_ring = chosen;
    end_list_and_regather();
}

void operations_on_current() {
    const keyring::KeyRing& ring = key_data();
    // With no key shown the menu still offers a new key pair.
    const int current = key_browser_state().current;
    key_operations_menu(ring, current);
    // After a refresh the whole screen is rebuilt; otherwise the same key's
    // values are written again over themselves.
    if (!screen::tag_list_settings().finish_list) show_details();
}

// F7 and F8: the list shows the keys anew, in the next order or with the
// next filter, with its marks and on the same key when it still shows it.
void show_keys_anew(bool next_order_wanted) {
    KeyBrowserState& state = key_browser_state();
    take_list_marks();
    if (next_order_wanted)
        state.order = next_order(state.order);
    else
        state.filter = next_filter(state.filter);
    state.relist = true;
    screen::tag_list_settings().finish_list = true;
}

}  // namespace

int build_user_id_list() {
    user_id_list() = make_user_id_list(key_data());
    return user_id_list().count;
}

void refresh_key_browser() {
    screen::clear_screen();
    KeyBrowserState& state = key_browser_state();
    if (state.regather) {
        free_key_lists();
        parse_key_listings(gather_key_data());
    }
    user_id_list().count = build_user_id_list();
    screen::clear_screen();
    draw_frame();
    screen::tag_list_settings().finish_list = false;
    state.regather = false;
}

void key_highlight_moved(int entry) {
    KeyBrowserState& state = key_browser_state();
    const int key = key_of_item(entry);
    if (key == 0) return;
    state.current = key;
    draw_frame();
    show_details();
}

void key_browser_key(std::uint8_t& key, int /*highlighted*/) {
    screen::save_screen(browser_slot);
    // A typed character of the code page's upper half ("é") is none of the
    // keys below that share its code; the list jumps by it.
    if (!screen::extended_key() && key >= 128) return;
    switch (key) {
        case screen::key::f1:
            // The key that closes the help goes on to the list, except Esc
            // and the right button, which only close it: they would end the
            // list and so drop the check marks.
            key = show_key_browser_help();
            if (key == screen::key::esc || key == screen::key::mouse_right_button) key = 0;
            put_back_screen();
            break;
        case screen::key::esc:
            screen::tag_list_settings().finish_list = true;
            key_browser_state().quit = true;
            break;
        case screen::key::f2:
            operations_on_current();
            break;
        case screen::key::f3:
            compose_to_marked();
            break;
        case screen::key::f4:
            add_a_key();
            break;
        case screen::key::mouse_left_button:
            if (const screen::MouseReport* m = screen::pointer_event();
                m != nullptr && on_a_window(m->col, m->row))
                break;
            choose_another_ring();
            break;
        case screen::key::f5:
            choose_another_ring();
            break;
        case screen::key::f6:
            copy_key_menu(key_data(), key_browser_state().current, 25 + extra_rows());
            break;
        case screen::key::f7:
            show_keys_anew(true);
            break;
        case screen::key::f8:
            show_keys_anew(false);
            break;
        default:
            // Moves are the list's own; the details follow them through
            // key_highlight_moved.
            break;
    }
}

namespace {

// The list item to start on for a key: its item, else the item at the
// position it had (the list has become shorter), else the first.
int start_item_for(int key, int position) {
    if (const int item = item_of_key(key)) return item;
    const int count = static_cast<int>(shown_keys().size());
    return std::clamp(position, 1, std::max(count, 1));
}

}  // namespace

void key_browser(const ComposeMessage& compose) {
    KeyBrowserState& state = key_browser_state();
    state.quit = false;
    state.regather = false;
    state.relist = false;
    state.marks.clear();
    screen::tag_list_settings().finish_list = false;
    recipient_string().clear();
    screen::hide_cursor();
    user_id_list().count = build_user_id_list();
    if (user_id_list().count == 0) {
        screen::environment_error(key_data_error);
        return;
    }
    compose_message() = &compose;
    screen::clear_screen();
    int start_key = 1;
    int start_position = 1;
    while (!state.quit) {
        shown_keys() = make_key_view(key_data(), user_id_list(), state.order, state.filter);
        state.marks.resize(static_cast<std::size_t>(user_id_list().count) + 1, false);
        set_list_settings();
        const int start = start_item_for(start_key, start_position);
        state.current = key_of_item(start);
        screen::TagListSettings& list = screen::tag_list_settings();
        list.start_item = start;
        list.start_tags.assign(shown_keys().size() + 1, false);
        for (std::size_t item = 1; item <= shown_keys().size(); ++item)
            list.start_tags[item] = state.marks[static_cast<std::size_t>(shown_keys()[item - 1])];
        count_marks();
        screen::clear_screen();
        draw_frame();
        show_details();
        const std::vector<std::string_view> items = list_items();
        for (;;) {
            screen::tag_list(items);
            if (screen::tag_list_settings().finish_list) break;
            // The list ended by itself (the right button): it starts again
            // on its first entry, with no check marks.
            state.marks.assign(state.marks.size(), false);
            count_marks();
            draw_frame();
            if (state.current != key_of_item(1) && !items.empty()) key_highlight_moved(1);
        }
        if (state.quit) break;
        if (state.relist) {
            // Another order or filter: the same marks, the same key.
            state.relist = false;
            start_key = state.current;
            start_position = 1;
            continue;
        }
        // After a key command the same key stays highlighted; another ring
        // starts at its first entry. The marks go.
        const HighlightedKey highlighted = highlighted_key();
        const int position = std::max(item_of_key(state.current), 1);
        const std::string ring_before = pgp_runner::settings().key_ring.str();
        refresh_key_browser();
        state.marks.clear();
        // A refresh that leaves no key data ends the browser.
        if (user_id_list().count == 0) {
            clear_list_callbacks();
            compose_message() = nullptr;
            screen::environment_error(key_data_error);
            return;
        }
        const bool same_ring = pgp_runner::settings().key_ring.view() == ring_before;
        start_key = same_ring ? find_again(highlighted) : 0;
        start_position = same_ring ? position : 1;
    }
    clear_list_callbacks();
    compose_message() = nullptr;
    screen::clear_area(1, 1, 80, platform::screen_height(), screen::colour::white,
                       screen::colour::black);
    screen::normal_cursor();
}

}  // namespace keys
