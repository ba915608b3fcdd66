#pragma once
// The display's fixed facts and the colours chosen from them.

#include <cstdint>

namespace screen {

// The PC colours by number.
namespace colour {
constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
              light_grey = 7, dark_grey = 8, light_blue = 9, light_green = 10, light_cyan = 11,
              light_red = 12, light_magenta = 13, yellow = 14, white = 15;
}  // namespace colour

struct ColourPair {
    int fg = 7;
    int bg = 0;
};

// Decided once at start-up, before anything is drawn (whether a mouse is
// read is the key reading's, keys.hpp).
bool colour_display();

// The foreground and background of help box text lines.
ColourPair help_text_colours();
// Sets help_text_colours from colour_display: yellow on magenta, or light
// grey on black.
void choose_help_colours();

// The attribute that clear_screen blanks the screen in.
std::uint8_t text_attribute();
// Console text colour: changes the foreground of the current text attribute.
void set_text_colour(int fg);

// Decides colour_display from the terminal and sets the text attribute to
// light grey on black (prepare_display.hpp does this at start-up).
void decide_display();

}  // namespace screen
