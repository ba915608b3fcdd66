#pragma once
// The framed list in which items are check-marked with the space bar. One
// settings record lives for the whole run: a setting stays as it was last
// set, so every caller sets, right before its call, each setting it depends
// on.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/key_set.hpp"

namespace screen {

// Called with every key before the list acts on it: (key code, highlighted
// item). It may change the key code, may set finish_list, and may set
// move_to to have the list highlight another item in place of acting on the
// key. The mouse on the list's
// items is the list's own and does not come here; a left click outside the
// box comes as the left mouse button (133), the right button as 132.
using TagListKeyCallback = std::function<void(std::uint8_t& key, int item)>;
// Called after the list acted on a key or mouse action that moved its
// highlight, with the item now highlighted: whatever moved it (a key, a
// letter, a page, a wrap, the pointer, the wheel), a screen that shows more
// about the highlighted item follows it from here.
using TagListMoveCallback = std::function<void(int item)>;
// Asked before an item gets its check mark (by a toggle key or the mouse),
// with the list's marks in `tags`: false leaves it unmarked (the callback
// says why itself). Taking a mark off is never asked.
using TagListMarkCheck = std::function<bool(int item)>;
// The character an item shows in its mark column, the cell between its
// check mark and its text; 0 leaves the cell blank.
using TagListItemMark = std::function<std::uint8_t(int item)>;
// Called after an item's check mark was set or taken off (by a toggle key
// or the mouse), with the list's marks in `tags`.
using TagListMarkChanged = std::function<void(int item)>;

struct TagListSettings {
    int left = 0;             // column of the frame; 0 centres the box across the screen
    bool anchor_left = true;  // left names the frame's left (true) or right column
    int top = 0;              // top row of the frame; 0 means row 7
    int visible_rows = 0;     // item rows shown at once; 0 means 10
    int width = 0;            // item text column; 0 means the longest item's length + 1
    bool esc_leaves = true;   // Esc and the right mouse button end the list
    int border_style = 1;
    int border_fg = 14, border_bg = 1;  // frame and scroll marks
    int hot_fg = 15;                    // first capital letter of a non-highlighted item
    int normal_fg = 7, normal_bg = 1;
    int highlight_fg = 15, highlight_bg = 4;
    std::uint8_t left_marker = 16, right_marker = 17;
    std::uint8_t check_char = 251;
    bool tagging = true;  // the toggle keys flip check marks
    KeySet exit_keys{13, 133};
    KeySet toggle_keys{32};
    TagListKeyCallback key_callback;      // empty: does nothing
    TagListMoveCallback highlight_moved;  // empty: does nothing
    TagListMarkCheck may_mark;            // empty: every item may be marked
    TagListItemMark item_mark;            // empty: no marks
    TagListMarkChanged mark_changed;      // empty: does nothing
    // Called when the terminal's size changed while the list ran (or while
    // a screen on top of it ran): the list then ends at once, with
    // finish_list set and its marks and highlight as its results, so that
    // its screen can be laid out at the new size. Empty: the list goes on
    // as it is.
    std::function<void()> resized;
    int mark_fg = 12;                     // the mark of a row that is not highlighted
    // The item highlighted (and shown) when the next call starts; 0 means
    // the first. Each call sets it back to 0.
    int start_item = 0;
    // The check marks the next call starts with, indexed as `tags` (from 1;
    // items beyond its end start unmarked). Each call empties it.
    std::vector<bool> start_tags;
    // A text shown in the frame's top edge from its third column on, up to
    // the corner; empty shows the edge alone.
    std::string title;
    bool finish_list = false;  // set by a key callback to end the list
    int move_to = 0;           // set by a key callback: the item to highlight instead (0: none)

    // Results of the last call.
    std::vector<bool> tags;     // tags[n]: item n's check mark (n from 1 to the item count)
    std::uint8_t last_key = 0;  // the key that ended the list
    int current_item = 0;       // the item highlighted at the end; 0 without items
};

// The one TagListSettings record of the run.
TagListSettings& tag_list_settings();
// Sets the record to its start-up values (colours by colour_display).
void reset_tag_list_settings();

// Shows the items (any number) and runs the list until an exit key,
// Esc (when it leaves) or finish_list ends it. Every call starts with no
// check marks (or start_tags) and item 1 highlighted at the top (or
// start_item). With no
// items the list is an empty frame one row high that ends on an exit key
// or Esc, with current_item 0.
//
// A call works with the settings as they were when it started, and keeps
// its check marks to itself: a list run by one of its callbacks (a screen
// on top of this one) cannot change how this list looks or acts. Its
// marks are put into `tags` whenever they change and before each
// callback, so that the callbacks read them there; when the list ends
// `tags`, `last_key` and `current_item` are its results.
//
// A letter (or any other character that is no key of the list) goes to
// the next item after the highlighted one, round from the last to the
// first, whose text begins with that character, folded (folded_cell); the
// first character of an item that is not highlighted stands out in
// hot_fg when it is a letter or digit.
void tag_list(std::span<const std::string_view> items);

// A screen cell (a CP437 code) folded for comparing letters without regard
// to case or accent: A to Z as a to z, every accented letter of code page
// 437 as its letter (Ç ç as c, É é è ê ë as e, Ñ ñ as n, Ö ö ô ò ó as o,
// ß as s, Æ æ as a, ÿ as y, ...), and the Greek letters that the code page
// has in both cases (Σ σ, Φ φ) as one. Every other cell stays as it is.
std::uint8_t folded_cell(std::uint8_t cell);
// True when the folded cell is a letter or a digit.
bool is_letter_or_digit(std::uint8_t cell);

// The first item_count texts of any list of texts.
template <class Items>
void tag_list(const Items& items, int item_count) {
    std::vector<std::string_view> views;
    for (const auto& item : items) {
        if (static_cast<int>(views.size()) >= item_count) break;
        views.emplace_back(std::string_view(item));
    }
    tag_list(std::span<const std::string_view>(views));
}

}  // namespace screen
