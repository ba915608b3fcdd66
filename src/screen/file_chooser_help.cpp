#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/file_chooser.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace screen {

void file_chooser_help(int /*focused_control*/) {
    constexpr std::array<std::string_view, 7> lines{
        "",
        "  With your mouse or arrow key choose a file  ",
        "  and click or press ENTER.  Use the tab key  ",
        "  to navigate between fields.  Velkor will  ",
        "  process the file that you select.  This is  ",
        "  pretty helpful eh?                          ",
        "",
    };
    std::size_t longest = 0;
    for (std::string_view line : lines)
        longest = std::max(longest, line.size());

    // Centred on the screen: a frame round the lines and a row for the button.
    const int width = static_cast<int>(longest) + 2;
    const int height = static_cast<int>(lines.size()) + 3;
    const int x1 = (80 - width) / 2 + 1, x2 = x1 + width - 1;
    const int y1 = (25 - height) / 2 + 1, y2 = y1 + height - 1;

    const platform::CellGrid under = platform::cells_view();
    const platform::CursorState cursor_before = platform::cursor();
    hide_cursor();
    draw_box(x1, y1, x2, y2, 0, 7, 1);
    put_between(x1, x2, y1, 1, 7, " Help ");
    for (std::size_t i = 0; i < lines.size(); ++i)
        put_text(x1 + 1, y1 + 1 + static_cast<int>(i), 0, 7, lines[i]);
    // The OK button, focused: white on blue with its hot key in light green.
    constexpr std::string_view button = "  OK  ";
    const int button_col = x1 + (width - static_cast<int>(button.size())) / 2;
    put_text(button_col, y2 - 1, 15, 1, button);
    put_text(button_col + 2, y2 - 1, 10, 1, "O");

    forget_last_click();
    for (;;) {
        const std::uint8_t k = read_pointer_key();
        if (const MouseReport* m = pointer_event()) {
            // A click inside the box is a click on its one button.
            if (m->left_click() && m->col >= x1 && m->col <= x2 && m->row >= y1 && m->row <= y2)
                break;
            continue;
        }
        const bool extended = extended_key();
        if (!extended && (k == key::enter || k == key::esc || k == key::space)) break;
        if (extended && k == key::alt_o) break;
    }
    platform::cells() = under;
    platform::cursor() = cursor_before;
}

}  // namespace screen
