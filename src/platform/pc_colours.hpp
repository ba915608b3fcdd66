#pragma once
// The PC's 16 text colours on an ANSI terminal. The PC numbers its colours
// blue-green-red (1 blue, 4 red), ANSI red-green-blue (1 red, 4 blue).

#include <array>
#include <string>

namespace platform {

// The ANSI colour (0..15) for a PC colour (0..15): PC 0..7 are ANSI
// 0,4,2,6,1,5,3,7 and PC 8..15 the bright set of the same.
constexpr int ansi_colour(int pc) {
    constexpr std::array<int, 8> order = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[static_cast<std::size_t>(pc & 7)] + (pc & 8);
}

// An SGR sequence that sets a PC foreground on a PC background, for
// teletype text written past the screen library: plain ANSI forms, which
// every colour terminal knows (bright foregrounds as 90..97).
inline std::string sgr_for(int fg, int bg) {
    const int f = ansi_colour(fg);
    const int b = ansi_colour(bg);
    std::string s = "\x1b[0;";
    s += std::to_string(f < 8 ? 30 + f : 90 + f - 8);
    s += ';';
    s += std::to_string(b < 8 ? 40 + b : 100 + b - 8);
    s += 'm';
    return s;
}

}  // namespace platform
