/*
 * Shows a modal box over the current screen: save the screen, hide the cursor, draw, wait for a
 * key or the timeout, then put the screen back.
 */
#include "screen/message_boxes.hpp"

#include <array>
#include <cstdio>

#include "platform/console.hpp"

#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"
#include "screen/snapshots.hpp"

namespace screen {

namespace {
// Both boxes use this slot, so a copy that a caller keeps in slot 1 is replaced and then
// discarded.
constexpr int box_slot = 1;
}

void help_box(std::string_view title, std::string_view line1, std::string_view line2,
              std::string_view line3, std::string_view line4, std::string_view line5,
              std::string_view line6) {
    save_screen(box_slot);
    hide_cursor();
    draw_box(10, 7, 70, 20, colour::black, colour::magenta, 1);
    put_centered(9, colour::white, colour::magenta, title);
    const std::array<std::string_view, 6> lines{line1, line2, line3, line4, line5, line6};
    const ColourPair text = help_text_colours();
    // The six lines fill rows 11 (i = 1) to 16 (i = 6), inside the frame's rows 7 to 20.
    for (int i = 1; i <= 6; ++i)
        put_between(10, 70, 10 + i, text.fg, text.bg, lines[static_cast<std::size_t>(i - 1)]);
    wait_key_or_timeout(20000);
    restore_screen(box_slot);
    // Restoring keeps the slot's copy, so it is emptied separately.
    discard_screen(box_slot);
    normal_cursor();
}

void error_box(std::string_view title, std::string_view line1, std::string_view line2) {
    save_screen(box_slot);
    hide_cursor();
    draw_box(10, 7, 70, 14, colour::black, colour::magenta, 1);
    put_centered(9, colour::white, colour::magenta, title);
    put_between(10, 70, 11, colour::yellow, colour::magenta, line1);
    put_between(10, 70, 12, colour::yellow, colour::magenta, line2);
    wait_key_or_timeout(10000);
    restore_screen(box_slot);
    discard_screen(box_slot);
    // Comes after the restore, which brings back the saved cursor shape.
    normal_cursor();
}

}  // namespace screen
