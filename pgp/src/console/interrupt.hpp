// The program's one handler for an interrupt (Ctrl-C, SIGTERM, a hang-up):
// it runs the clean-ups that the modules registered (the terminal's modes
// given back, temporary files removed, a gpg-agent that pgp started ended)
// and exits with PGP's code for an interrupted run, 6.
#pragma once

namespace pgp26 {

// Installs the handler for SIGINT, SIGTERM and SIGHUP (once; later calls do
// nothing).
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
