#pragma once
// Running PGP on the console: one argument string, PGP talks to the user by
// itself, a failed start is reported in the words of DOS, and the last
// screen stays until the user has read it (a key or a mouse click ends it,
// never a timer).

#include <cstdint>
#include <string_view>

#include "pgp_runner/argument_string.hpp"

namespace pgp_runner {

// The code returned when the command line was refused before anything ran
// (too long, or a file name that cannot be passed as one word).
constexpr std::uint8_t refused_code = 8;

// The message shown under the error line for a DOS code; empty for codes
// without one.
std::string_view dos_error_message(int code);

// Runs the PGP program of the settings with `arguments` (split into words by
// the DOS rules, never through a shell). Returns 0 when PGP was started and
// has ended (its own exit status is not looked at), otherwise the DOS error
// code of the start (reported on the console with the system's own reason
// after the DOS message, where it says more), or refused_code when the
// argument string cannot be passed as built. The screen is left cleared,
// the cursor hidden. An empty program path in the settings becomes
// pgp_dir + "/pgp" for good. When `pgp_exit_status` is given it receives
// PGP's own exit status (128 + N when signal N ended it), or -1 when PGP
// did not run.
std::uint8_t run_pgp(const ArgumentString& arguments, int* pgp_exit_status = nullptr);

}  // namespace pgp_runner
