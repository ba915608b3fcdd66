#include "keys/find_in_list.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "keys/key_finder.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace keys {
namespace {

using namespace screen::colour;

constexpr int text_column = 7;  // behind "Find: "
// The text fits the row with "  not found" behind it.
constexpr std::size_t text_capacity = 60;
constexpr std::uint8_t ctrl_f = 6, ctrl_n = 14;

struct FindState {
    const keyring::KeyRing* ring = nullptr;
    const std::vector<int>* shown = nullptr;  // null: the ring's keys in order
    int field_row = 25;
    std::optional<KeyFinder> finder;  // made at the first find
    bool open = false;
    std::string text;
    std::string last;   // the text of the last find, for Ctrl-N after it
    int origin = 0;     // highlighted when the field opened: Esc goes back there
    int from = 0;       // where the typed text is looked for from
    int requested = 0;  // the move the find asked of the list
    bool not_found = false;
    std::array<platform::Cell, platform::screen_columns> saved_row{};
};

const KeyFinder& finder(FindState& f) {
    if (!f.finder) f.finder.emplace(*f.ring);
    return *f.finder;
}

// The items of the list.
int item_count(FindState& f) {
    return f.shown != nullptr ? static_cast<int>(f.shown->size()) : finder(f).count();
}

int find_item(FindState& f, int start, std::string_view text) {
    if (f.shown == nullptr) return finder(f).find_from(start, text);
    return finder(f).find_from(start, text, *f.shown);
}

void draw_field(const FindState& f) {
    const int field_row = f.field_row;
    screen::clear_row(field_row, white, black);
    screen::put_text(1, field_row, yellow, black, "Find: ");
    screen::put_text(text_column, field_row, white, black, f.text);
    const int end = text_column + static_cast<int>(f.text.size());
    if (f.not_found) screen::put_text(end + 2, field_row, light_red, black, "not found");
    screen::move_cursor(end, field_row);
    screen::normal_cursor();
}

void open_field(FindState& f, int item) {
    const platform::CellGrid& cells = platform::cells_view();
    for (int col = 1; col <= platform::screen_columns; ++col)
        f.saved_row[static_cast<std::size_t>(col - 1)] =
            cells[platform::cell_index(col, f.field_row)];
    f.open = true;
    f.origin = f.from = item;
    f.text.clear();
    f.not_found = false;
}

void close_field(FindState& f) {
    platform::CellGrid& cells = platform::cells();
    for (int col = 1; col <= platform::screen_columns; ++col)
        cells[platform::cell_index(col, f.field_row)] =
            f.saved_row[static_cast<std::size_t>(col - 1)];
    f.open = false;
    if (!f.text.empty()) f.last = f.text;
    screen::hide_cursor();
}

void request_move(FindState& f, int item) {
    f.requested = item;
    screen::tag_list_settings().move_to = item;
}

// The typed text looked for from where the find stands; with no text the
// highlight goes back there.
void look_for_text(FindState& f) {
    f.not_found = false;
    if (f.text.empty()) {
        request_move(f, f.from);
        return;
    }
    const int found = find_item(f, f.from, f.text);
    if (found == 0) {
        f.not_found = true;
        return;
    }
    request_move(f, found);
}

// The next match after the highlighted key, round to it.
void next_match(FindState& f, int item) {
    const int count = item_count(f);
    if (f.text.empty() || count == 0) return;
    const int found = find_item(f, item % count + 1, f.text);
    f.not_found = found == 0;
    if (found == 0) return;
    f.from = found;
    request_move(f, found);
}

// A key while the field is open: true when the find took it.
bool key_in_field(FindState& f, std::uint8_t key, int item) {
    const bool plain = !screen::extended_key();
    if (plain && key == screen::key::enter) {
        close_field(f);
    } else if ((plain && key == screen::key::esc) ||
               (!plain && key == screen::key::mouse_right_button)) {
        request_move(f, f.origin);
        close_field(f);
    } else if (plain && key == ctrl_n) {
        next_match(f, item);
    } else if (plain && key == screen::key::backspace) {
        if (!f.text.empty()) f.text.pop_back();
        look_for_text(f);
    } else if (plain && key == screen::key::ctrl_backspace) {
        f.text.clear();
        look_for_text(f);
    } else if (plain && key >= ' ') {
        if (f.text.size() < text_capacity) f.text += static_cast<char>(key);
        look_for_text(f);
    } else {
        return false;
    }
    if (f.open) draw_field(f);
    return true;
}

void on_key(FindState& f, const screen::TagListKeyCallback& inner, std::uint8_t& key, int item) {
    f.requested = 0;
    const bool plain = !screen::extended_key();
    if (f.open) {
        if (key_in_field(f, key, item)) {
            key = 0;
            return;
        }
        // Any other key ends the find where it stands and does its own work.
        close_field(f);
    } else if (plain && (key == '/' || key == ctrl_f)) {
        open_field(f, item);
        draw_field(f);
        key = 0;
        return;
    } else if (plain && key == ctrl_n && !f.last.empty()) {
        open_field(f, item);
        f.text = f.last;
        next_match(f, item);
        draw_field(f);
        key = 0;
        return;
    }
    if (inner) inner(key, item);
}

void on_move(FindState& f, const screen::TagListMoveCallback& inner, int item) {
    if (inner) inner(item);
    if (!f.open) return;
    // The screen's own drawing may have covered the field; a move that the
    // find did not ask for (the mouse) ends the find there.
    if (item == f.requested)
        draw_field(f);
    else
        close_field(f);
}

}  // namespace

void add_find(screen::TagListSettings& settings, const keyring::KeyRing& ring,
              const std::vector<int>* shown, int field_row) {
    auto state = std::make_shared<FindState>();
    state->ring = &ring;
    state->shown = shown;
    state->field_row = field_row;
    settings.key_callback = [state, inner = std::move(settings.key_callback)](
                                std::uint8_t& key, int item) { on_key(*state, inner, key, item); };
    settings.highlight_moved = [state, inner = std::move(settings.highlight_moved)](int item) {
        on_move(*state, inner, item);
    };
}

}  // namespace keys
