#pragma once
// Ten snapshot slots, 1..10, each holding the whole screen with the cursor's
// position and shape.

namespace screen {

constexpr int snapshot_slots = 10;

// Replaces the slot's copy; a slot number outside 1..10 saves nothing.
void save_screen(int slot);
// Puts the slot's screen and cursor back; the slot keeps its copy. An empty
// slot does nothing.
void restore_screen(int slot);
void discard_screen(int slot);
bool screen_saved(int slot);
void discard_all_screens();

}  // namespace screen
