// The program's one handler for the signals that end it. An interrupt
// (Ctrl-C, SIGTERM, a hang-up, also the end of the program that ran pgp)
// ends the child programs that run, runs the clean-ups that the modules
// registered (temporary files and scratch folders removed, the terminal's
// modes given back, a gpg-agent that pgp started ended) and exits with
// PGP's code for an interrupted run, 6. A fatal signal (SIGSEGV, SIGABRT,
// SIGQUIT, ...) runs the same clean-ups and then ends pgp as the signal
// would have.
#pragma once

namespace pgp26 {

// Installs the handlers (once; later calls do nothing). A fatal signal
// that pgp was started with ignored stays ignored.
void install_interrupt_handler();

// Adds a clean-up to run on an interrupt, the latest added first; the same
// function is added once only. It runs inside a signal handler, so it may
// only do async-signal-safe things (no allocation, no stdio). False when the
// table is full.
bool add_interrupt_cleanup(void (*cleanup)());

// Runs the clean-ups now, as the handler would (for an orderly end that
// must leave nothing behind either).
void run_interrupt_cleanups();

}  // namespace pgp26
