#pragma once
// The full-screen error shown when PGP's environment variable is missing
// (kind 1) or when key data could not be obtained (kind 2). It waits for one
// keyboard key, then clears the screen in the start-up display mode.

#include <cstdint>
#include <string_view>

namespace screen {

// A reason, when given, stands centred on the last row inside the frame
// (cut to fit inside it).
void environment_error(std::uint8_t kind, std::string_view reason = {});

}  // namespace screen
