/*
 * Takes the kernel's estimate of available memory, lowers it to the address-space limit if that is
 * smaller, and checks requests against the result.
 */
#include "platform/memory.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace platform {

std::optional<std::uint64_t> available_memory() {
    std::optional<std::uint64_t> available;
    if (std::FILE* info = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, info) != nullptr) {
            unsigned long long kib = 0;
            // Other lines fail to match and are passed over; a value of 2048 kB becomes 2097152
            // bytes.
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                available = static_cast<std::uint64_t>(kib) * 1024;
                break;
            }
        }
        std::fclose(info);
    }
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
        // Without an estimate the limit alone is the answer.
        available = available ? std::min(*available, cap) : cap;
    }
    return available;
}

bool memory_for(std::uint64_t bytes) {
    const std::optional<std::uint64_t> available = available_memory();
    return !available || bytes <= *available;
}

}  // namespace platform
