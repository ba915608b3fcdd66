#pragma once
// The program's check of its own file. After every link a build step
// appends a trailer to the executable that records the length and CRC-32 of
// everything before it; the check reads the file back and compares.

#include <string>
#include <string_view>

namespace platform {

enum class SelfCheck {
    intact,       // the trailer is there and the CRC matches
    damaged,      // the trailer is there but the file differs from it
    cannot_tell,  // the file cannot be read or carries no trailer
};

// Checks the running program's executable file.
SelfCheck self_check();
// Checks the file at `path`.
SelfCheck check_file(std::string_view path);

// Appends the trailer to the file at `path` (replacing a trailer that is
// already there). False with a reason in `error` when that fails.
bool stamp_file(std::string_view path, std::string& error);

}  // namespace platform
