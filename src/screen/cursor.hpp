#pragma once
// The cursor's shapes and the display mode found at start-up.

namespace screen {

void hide_cursor();
// The underline cursor.
void normal_cursor();
// The larger cursor of insert mode.
void block_cursor();
void move_cursor(int col, int row);
// The start-up display state again: the screen cleared and the cursor in
// its start-up shape.
void restore_text_mode();

}  // namespace screen
