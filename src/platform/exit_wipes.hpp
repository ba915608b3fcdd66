#pragma once
// Temporary files that must not outlive the program: each registered file
// is wiped (truncated to zero length, then erased) on every way out, a
// fatal signal included, after the running child has been ended and
// before the terminal is given back.

#include <string_view>

namespace platform::exit_wipes {

// Registers a file (once; registering it again does nothing). False when
// the path is too long or the table is full: the file is then not wiped at
// the end, which the caller's own wipe must see to.
bool add(std::string_view path);

// A file being written that must not outlive the program either (a new
// copy of a message while it is saved): wiped by wipe_all from now until
// release_temporary. One at a time; holding another replaces it.
void hold_temporary(std::string_view path);
void release_temporary();

// Wipes every registered file that is a regular file, and the temporary
// file held; a missing one is left alone. Async-signal-safe.
void wipe_all();

}  // namespace platform::exit_wipes
