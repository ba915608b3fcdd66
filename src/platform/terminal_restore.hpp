#pragma once
// Giving the terminal back on every way the program can end, and around a
// stop (Ctrl-Z).
//
// Each step that changes the terminal registers its undo here. The undos
// run newest first, once, on an orderly end (undo_all), on exit(), on an
// uncaught exception and on the fatal signals (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL and the other signals
// whose default action ends the program). A fatal signal is then raised
// again with its default action, so the exit status is the signal's.
// Before the undos, every way out ends the running child program's process
// group and wipes the registered temporary files (job_control.hpp,
// exit_wipes.hpp).
//
// Undos that a signal handler runs must be async-signal-safe, so they are
// kept as data: bytes to write to the terminal, or terminal modes to set
// back. An action (a function) runs on orderly ends only.
//
// For a stop, give_back runs the undos without forgetting them, and
// take_again then redoes the steps oldest first: the redo bytes given with
// each, and the modes that were in force when the terminal was given back.

#include <string_view>

struct termios;

namespace platform::restore {

// Where the undo bytes are written.
void set_output(int fd);

// Registers an undo, and the bytes that redo the step after a stop. Bytes
// longer than a step holds (256) are refused.
bool add_bytes(std::string_view bytes, std::string_view redo = {});
bool add_modes(int fd, const struct termios& modes);
bool add_action(void (*action)());

// Installs the handlers for the fatal signals, std::terminate and exit().
// Safe to call more than once.
void install_handlers();

// Runs every registered undo (newest first) and forgets them. With
// `orderly` false only the async-signal-safe ones run.
void undo_all(bool orderly = true);

// Gives the terminal back as at the end (bytes and modes, no actions), and
// keeps the steps for take_again.
void give_back();
// Takes the terminal again after give_back.
void take_again();

}  // namespace platform::restore
