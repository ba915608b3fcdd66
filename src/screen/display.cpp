#include "screen/display.hpp"

#include "platform/console.hpp"

namespace screen {
namespace {

struct DisplayState {
    bool colour = true;
    ColourPair help{colour::yellow, colour::magenta};
    std::uint8_t text_attribute = 0x07;
};

DisplayState& state() {
    static DisplayState instance;
    return instance;
}

}  // namespace

bool colour_display() {
    return state().colour;
}
ColourPair help_text_colours() {
    return state().help;
}

void choose_help_colours() {
    state().help = colour_display() ? ColourPair{colour::yellow, colour::magenta}
                                    : ColourPair{colour::light_grey, colour::black};
}

std::uint8_t text_attribute() {
    return state().text_attribute;
}

void set_text_colour(int fg) {
    std::uint8_t& a = state().text_attribute;
    a = static_cast<std::uint8_t>((a & 0xF0) | (fg & 0x0F));
}

void decide_display() {
    DisplayState& s = state();
    s.colour = platform::colour_terminal();
    // A terminal shows light grey on black where the PC found the cell under
    // the cursor; the blink bit is never set.
    s.text_attribute = 0x07;
}

}  // namespace screen
