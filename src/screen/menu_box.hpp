#pragma once
// The framed vertical menu. Each call receives the menu's whole description
// as a MenuDefinition; nothing of one call carries over to the next.

#include <array>
#include <cstdint>
#include <functional>

#include "codec/fixed_text.hpp"

namespace screen {

using MenuText = codec::FixedText<40>;

constexpr int menu_max_items = 30;

// Called with every key before the menu acts on it: (key code, highlighted
// item, exit code). Setting the key code to 0 ends the menu at once with the
// exit code the callback left in its third argument.
using MenuKeyCallback = std::function<void(std::uint8_t& key, int item, int& exit_code)>;

// Numbering of the items.
namespace menu_prefix {
constexpr std::uint8_t none = 0, digits = 1, letters = 2, function_keys = 3, first_capital = 4;
}

struct MenuDefinition {
    MenuText title;                              // first heading
    MenuText subtitle;                           // second heading
    std::array<MenuText, menu_max_items> items;  // items[0] is item 1
    int item_count = 0;
    std::uint8_t items_per_line = 1;  // only one item column is drawn
    std::uint8_t prefix_style = menu_prefix::digits;
    int left = 0;          // left column of the frame; 0 centres the box across the screen
    int top = 0;           // top row of the frame; 0 centres the box down the screen
    int border_style = 5;  // a draw_frame style
    int highlight_fg = 15, highlight_bg = 4;  // highlight_fg also colours the headings
    int normal_fg = 7, normal_bg = 1;         // the other items and the inside of the box
    int border_fg = 12;                       // the frame and the highlight marker
    int margin = 5;                           // blank columns between the frame and the item column
    bool esc_leaves = true;                   // Esc and the right mouse button end the menu
    MenuKeyCallback key_callback;             // empty: does nothing
};

// Sets every field to its default; the colours by colour_display.
void menu_defaults(MenuDefinition& menu);
// The defaults of a menu over the key screens: on a colour display magenta
// with a black border, a single-line border, Esc leaving it.
void magenta_menu_defaults(MenuDefinition& menu);

// Runs the menu until an item is chosen or it is left. `choice` is the item
// highlighted first and, on return, the one highlighted at the end.
// `exit_code` is 0 when an item was chosen, 1 when the menu was left with
// Esc or the right mouse button, or the value a key callback supplied. With
// remove_when_done the cells under the box and the cursor come back at the
// end; otherwise the box stays on the screen and only the cursor shape comes
// back.
void menu_box(MenuDefinition menu, bool remove_when_done, int& choice, int& exit_code);

}  // namespace screen
