#pragma once
// The key browser's static screen and its help screen.

#include <cstdint>

namespace keys {

// What the static layout depends on.
struct BrowserLayout {
    int count = 0;             // entries of the list
    int longest_name = 0;      // of the key ring's names
    bool long_key_ids = true;  // eight-character key IDs
    // Rows beyond the PC screen's 25 (a taller terminal): the list shows as
    // many more entries, and everything below it moves down by them.
    int extra_rows = 0;
};

// The rows the screen has beyond 25 now.
int extra_rows();

// The legend box top right, the details box with its labels, the key line
// at the bottom, and the blue area under a list shorter than the window
// (and, on a taller screen, under the legend box).
void draw_key_browser_frame(const BrowserLayout& layout);

// "There are no recipients checkmarked!" in a box in the middle of the
// details panel (moved down by `extra_rows`); it stays until the screen is
// drawn again.
void draw_no_recipients_notice(int extra_rows = 0);

// F1: the help screen over the whole screen; returns the key that closed it.
std::uint8_t show_key_browser_help();

}  // namespace keys
