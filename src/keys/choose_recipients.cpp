#include "keys/choose_recipients.hpp"

#include <vector>

#include "keys/find_in_list.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_browser_screen.hpp"
#include "keys/key_choice.hpp"
#include "keys/key_data.hpp"
#include "keys/own_key.hpp"
#include "keys/recipients_from_marks.hpp"
#include "keys/user_id_list.hpp"
#include "platform/cells.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/environment_error.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"
#include "screen/tag_list.hpp"

namespace keys {
namespace {

constexpr std::uint8_t key_data_error = 2;
constexpr int notice_wait_ms = 4000;

// On a taller screen the list shows as many more persons, and the rows
// under it move down by them.
void set_list_settings(int extra_rows) {
    screen::TagListSettings& s = screen::tag_list_settings();
    s.left = 26;
    s.top = 10;
    s.visible_rows = 6 + extra_rows;
    s.left_marker = 16;
    s.right_marker = ' ';
    s.exit_keys = screen::KeySet{screen::key::enter, screen::key::esc};
    s.key_callback = recipients_key;
    s.highlight_moved = nullptr;
    s.may_mark = [](int item) { return may_be_recipient(key_data(), item); };
    s.item_mark = [](int item) { return mark_of(user_id_list(), item); };
    s.mark_changed = nullptr;
    // Another size of the terminal: the list is laid out anew.
    s.resized = [] {};
    s.title.clear();
    add_find(s, key_data(), nullptr, 25 + extra_rows);
}

void clear_list_callbacks() {
    screen::TagListSettings& s = screen::tag_list_settings();
    s.key_callback = nullptr;
    s.highlight_moved = nullptr;
    s.may_mark = nullptr;
    s.item_mark = nullptr;
    s.resized = nullptr;
}

// Runs the list over the screen that was there (the main menu's) until it
// ends other than by a resize of the terminal, after which it is drawn at
// the new size with the same marks and the same person highlighted.
void run_list(const UserIdList& list) {
    using namespace screen::colour;
    const platform::CellGrid behind = platform::cells_view();
    std::vector<bool> marks;
    int start = 1;
    for (;;) {
        const int seen = platform::resize_count();
        platform::cells() = behind;
        const int e = extra_rows();
        set_list_settings(e);
        screen::put_text(26, 9, light_cyan, black, "Choose Recipients:");
        screen::clear_row(24 + e, yellow, black);
        screen::put_centered(24 + e, yellow, black,
                             "F1 Help  -  Spacebar toggles on/off  -  ENTER when finished");
        screen::TagListSettings& s = screen::tag_list_settings();
        s.start_tags = marks;
        s.start_item = start;
        // Every entry is offered, the last one of the ring too.
        screen::tag_list(list.entry, list.count);
        if (platform::resize_count() == seen || recipients_aborted()) break;
        marks = s.tags;
        start = s.current_item;
    }
}

}  // namespace

bool& recipients_aborted() {
    static bool aborted = false;
    return aborted;
}

void recipients_key(std::uint8_t& key, int /*highlighted*/) {
    // A typed "╗" is no F1.
    const bool typed = !screen::extended_key() && key >= 128;
    // Esc, and the right button as in every list, cancel: nothing is composed.
    const bool right_button = key == screen::key::mouse_right_button && screen::extended_key();
    if ((key == screen::key::esc && !screen::extended_key()) || right_button) {
        recipients_aborted() = true;
    } else if (key == screen::key::f1 && !typed) {
        screen::help_box("Selection of Message Recipients",
                         "Use the spacebar to toggle the persons you want to send",
                         "a PGP-encrypted message to.",
                         "R: a revoked key, D: a disabled key; neither can be chosen.",
                         "When you are finished selecting the recipients of your",
                         "message, press ENTER to continue.  Press ESC to abort.",
                         "Press / or Ctrl-F to find a person, Ctrl-N for the next.");
    }
}

void choose_recipients(const ComposeMessage& compose) {
    using namespace screen::colour;
    recipients_aborted() = false;
    recipient_string().clear();
    screen::hide_cursor();
    UserIdList& list = user_id_list();
    list.count = build_user_id_list();
    if (list.count == 0) {
        screen::environment_error(key_data_error);
        return;
    }
    run_list(list);
    clear_list_callbacks();
    if (recipients_aborted()) return;
    if (!recipients_from_marks(list.count, recipient_string())) return;
    if (!recipient_string().empty()) {
        say_if_own_key_is_missing();
        if (compose) compose();
        return;
    }
    draw_no_recipients_notice(extra_rows());
    screen::wait_key_or_timeout(notice_wait_ms);
}

}  // namespace keys
