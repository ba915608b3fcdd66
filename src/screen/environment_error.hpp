#pragma once
// The full-screen error shown when PGP's environment variable is missing
// (kind 1) or when key data could not be obtained (kind 2). It waits for one
// keyboard key, then clears the screen in the start-up display mode.

#include <cstdint>

namespace screen {

void environment_error(std::uint8_t kind);

}  // namespace screen
