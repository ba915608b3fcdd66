#include "screen/cursor.hpp"

#include "platform/cells.hpp"
#include "platform/console.hpp"

namespace screen {

void hide_cursor() {
    platform::cursor().shape = platform::CursorShape::hidden;
}
void normal_cursor() {
    platform::cursor().shape = platform::CursorShape::underline;
}
void block_cursor() {
    platform::cursor().shape = platform::CursorShape::block;
}

void move_cursor(int col, int row) {
    platform::cursor().col = col;
    platform::cursor().row = row;
}

void restore_text_mode() {
    // Setting a text mode blanks the screen in light grey on black.
    platform::cells().fill(platform::Cell{' ', 0x07});
    platform::cursor() = platform::CursorState{1, 1, platform::CursorShape::startup};
}

}  // namespace screen
