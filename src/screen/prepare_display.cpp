/*
 * Runs the screen layer's start-up steps in order, the display decision first.
 */
#include "screen/prepare_display.hpp"

#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/snapshots.hpp"

namespace screen {

void prepare_display() {
    decide_display();
    discard_all_screens();
    reset_key_reading();
}

}  // namespace screen
