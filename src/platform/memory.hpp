#pragma once
// How much memory the program may still take, for refusing a file at once
// that it could not hold, before reading any of it.

#include <cstdint>
#include <optional>

namespace platform {

// The memory available to the program without swapping: the system's
// estimate (MemAvailable), or less when an address-space limit is set;
// nullopt when the system does not say.
std::optional<std::uint64_t> available_memory();

// True when `bytes` more can be held, as far as the system says (true when
// it does not say).
bool memory_for(std::uint64_t bytes);

}  // namespace platform
