#pragma once
// Giving the terminal back on every way the program can end.
//
// Each step that changes the terminal registers its undo here. The undos
// run newest first, once, on an orderly end (undo_all), on exit(), on an
// uncaught exception and on the fatal signals (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL and the other signals
// whose default action ends the program). A fatal signal is then raised
// again with its default action, so the exit status is the signal's.
//
// Undos that a signal handler runs must be async-signal-safe, so they are
// kept as data: bytes to write to the terminal, or terminal modes to set
// back. An action (a function) runs on orderly ends only.

#include <string_view>

struct termios;

namespace platform::restore {

// Where the undo bytes are written.
void set_output(int fd);

// Registers an undo. Bytes longer than a step holds (256) are refused.
bool add_bytes(std::string_view bytes);
bool add_modes(int fd, const struct termios& modes);
bool add_action(void (*action)());

// Installs the handlers for the fatal signals, std::terminate and exit().
// Safe to call more than once.
void install_handlers();

// Runs every registered undo (newest first) and forgets them. With
// `orderly` false only the async-signal-safe ones run.
void undo_all(bool orderly = true);

}  // namespace platform::restore
