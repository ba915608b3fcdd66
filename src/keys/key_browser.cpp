#include "keys/key_browser.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "keys/command_words.hpp"
#include "keys/find_in_list.hpp"
#include "keys/key_browser_screen.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_choice.hpp"
#include "keys/key_data.hpp"
#include "keys/key_details.hpp"
#include "keys/key_operations_menu.hpp"
#include "keys/own_key.hpp"
#include "keys/pgp_arguments.hpp"
#include "keys/recipients_from_marks.hpp"
#include "keys/ring_setting.hpp"
#include "keys/shown_text.hpp"
#include "keys/user_id_list.hpp"
#include "pgp_runner/run_pgp.hpp"
#include "pgp_runner/settings.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/environment_error.hpp"
#include "screen/file_chooser.hpp"
#include "screen/keys.hpp"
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

void draw_frame() {
    draw_key_browser_frame({user_id_list().count, names_width(), key_data().long_key_ids});
}

// The list's items: the entries cut to the names column (an entry made
// from a user ID without a name before its address can be longer).
std::vector<std::string_view> list_items() {
    const UserIdList& list = user_id_list();
    const auto width = static_cast<std::size_t>(names_width());
    std::vector<std::string_view> items;
    items.reserve(static_cast<std::size_t>(list.count));
    for (int i = 0; i < list.count; ++i)
        items.push_back(list.entry[static_cast<std::size_t>(i)].view().substr(0, width));
    return items;
}

void show_details() {
    const keyring::KeyRing& ring = key_data();
    show_key_details(key_values(ring, key_browser_state().current), pgp_runner::settings().my_name,
                     ring.long_key_ids);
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
    s.visible_rows = 5;
    s.border_bg = screen::colour::blue;
    s.normal_bg = screen::colour::blue;
    s.right_marker = ' ';
    s.exit_keys = screen::KeySet{screen::key::esc};
    s.key_callback = key_browser_key;
    s.highlight_moved = key_highlight_moved;
    // The marks choose recipients for F3.
    s.may_mark = [](int item) { return may_be_recipient(key_data(), item); };
    s.item_mark = [](int item) { return mark_of(user_id_list(), item); };
    add_find(s, key_data());
}

// The list's callbacks belong to this screen only.
void clear_list_callbacks() {
    screen::TagListSettings& s = screen::tag_list_settings();
    s.key_callback = nullptr;
    s.highlight_moved = nullptr;
    s.may_mark = nullptr;
    s.item_mark = nullptr;
}

// The browser's windows: the list's frame (as wide as its longest item),
// the legend box and the details box. A click anywhere else (below a short
// list, beside a narrow one, on the bottom line) chooses another ring.
bool on_a_window(int col, int row) {
    const UserIdList& list = user_id_list();
    std::size_t longest = 0;
    for (const std::string_view item : list_items())
        longest = std::max(longest, item.size());
    const int list_right = static_cast<int>(longest) + 7;
    const int list_bottom = std::min(list.count, 5) + 2;
    if (col <= list_right && row <= list_bottom) return true;
    if (col >= names_width() + 8 && row <= 7) return true;
    return row >= 8 && row <= 24;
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
// ID, else by key ID); otherwise the entry that took its place.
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
    if (by_id != 0) return by_id;
    return std::clamp(k.number, 1, std::max(count, 1));
}

void compose_to_marked() {
    if (!recipients_from_marks(user_id_list().count, recipient_string())) return;
    if (recipient_string().empty()) {
        draw_no_recipients_notice();
        return;
    }
    say_if_own_key_is_missing();
    if (compose_message() != nullptr && *compose_message()) (*compose_message())();
    screen::tag_list_settings().finish_list = true;
    key_browser_state().regather = false;
    put_back_screen();
}

void add_a_key() {
    const codec::PathText chosen =
        screen::file_chooser(pgp_runner::settings().pgp_dir, "*.asc *.pgp", 63, " Choose a PGP Key ");
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    pgp_arguments() = add_key_arguments(chosen, pgp_runner::settings().key_ring);
    add_the_ring(pgp_arguments());
    pgp_runner::run_pgp(pgp_arguments());
    end_list_and_regather();
}

void choose_another_ring() {
    const codec::PathText chosen =
        screen::file_chooser(pgp_runner::settings().pgp_dir, "*.pgp", 32, " Choose a PGP Key Ring File ");
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    pgp_runner::settings().key_ring = chosen;
    end_list_and_regather();
}

void operations_on_current() {
    const keyring::KeyRing& ring = key_data();
    const int current = key_browser_state().current;
    if (current < 1 || current > static_cast<int>(ring.key_list.size())) return;
    key_operations_menu(ring, current);
    // After a refresh the whole screen is rebuilt; otherwise the same key's
    // values are written again over themselves.
    if (!screen::tag_list_settings().finish_list) show_details();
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
    if (entry < 1 || entry > user_id_list().count) return;
    state.current = entry;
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
        default:
            // Moves are the list's own; the details follow them through
            // key_highlight_moved.
            break;
    }
}

void key_browser(const ComposeMessage& compose) {
    KeyBrowserState& state = key_browser_state();
    state.quit = false;
    state.regather = false;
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
    draw_frame();
    int start = 1;
    while (!state.quit) {
        set_list_settings();
        state.current = start;
        screen::tag_list_settings().start_item = start;
        draw_frame();
        show_details();
        const std::vector<std::string_view> items = list_items();
        for (;;) {
            screen::tag_list(items);
            if (screen::tag_list_settings().finish_list) break;
            // The list ended by itself (the right button): it starts again
            // on its first entry, with no check marks.
            if (state.current != 1) key_highlight_moved(1);
        }
        if (state.quit) break;
        // After a key command the same key stays highlighted; another ring
        // starts at its first entry.
        const HighlightedKey highlighted = highlighted_key();
        const std::string ring_before = pgp_runner::settings().key_ring.str();
        refresh_key_browser();
        // A refresh that leaves no key data ends the browser.
        if (user_id_list().count == 0) {
            clear_list_callbacks();
            compose_message() = nullptr;
            screen::environment_error(key_data_error);
            return;
        }
        start = pgp_runner::settings().key_ring.view() == ring_before ? find_again(highlighted) : 1;
    }
    clear_list_callbacks();
    compose_message() = nullptr;
    screen::clear_area(1, 1, 80, 25, screen::colour::white, screen::colour::black);
    screen::normal_cursor();
}

}  // namespace keys
