#pragma once
// The start-up preparation of the screen layer.

namespace screen {

// Decides colour_display (display.hpp), empties the snapshot slots, sets up
// the key reading (which decides the mouse) and records the start-up state
// that restore_text_mode returns to.
void prepare_display();

}  // namespace screen
