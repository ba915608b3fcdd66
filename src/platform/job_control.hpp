#pragma once
// Job control, as a shell expects it of a program and as a child program
// expects it of the program that runs it.
//
// - SIGTSTP (Ctrl-Z, `kill -TSTP`) and SIGCONT are noted by small handlers
//   that wake the input loop; the terminal back end then gives the terminal
//   back, stops the program, and takes the terminal again when it goes on.
// - A child program that runs on the terminal is a process group of its
//   own and the terminal's foreground group while it runs, so that the
//   terminal's signals (Ctrl-C, Ctrl-\, Ctrl-Z) reach it alone. When it
//   stops, the program stops too and hands it the terminal again, in the
//   child's own modes, when it goes on.
// - On every way out the running child's whole group is ended first
//   (end_running_child, which a signal handler may call).

#include <sys/types.h>

namespace platform::job_control {

// Installs the SIGTSTP and SIGCONT handlers. `terminal_fd` is the terminal
// the program runs on (-1: none); `wake_fd` is written a byte by each
// handler, so that a wait for input ends. Safe to call more than once.
void install(int terminal_fd, int wake_fd);
// Forgets the terminal and puts the default handlers back.
void uninstall();

// The terminal that a child can be handed, or -1: the program must run on
// a terminal and be its foreground process group.
int terminal_for_child();

// True once for each SIGTSTP that arrived (and was not taken since).
bool take_stop_request();
// True when a stop is the program's to take: its SIGTSTP handler is
// installed (a SIGTSTP ignored by whoever started the program stays
// ignored, and so does Ctrl-Z then).
bool stops_taken();
// True once for each SIGCONT that arrived (and was not taken since).
bool take_continued();

// Stops the program as SIGTSTP's default action does, and with
// `whole_group` every process of its process group, as Ctrl-Z on the
// terminal would (a make or a script that started the program is then
// seen stopped by the shell). Returns when the program has been continued
// (at once in an orphaned process group, which a stop signal does not
// stop).
void stop_self(bool whole_group = false);

// Makes a process group the terminal's foreground group, and the program's
// own group again (with SIGTTOU blocked, as a shell does).
void give_terminal_to(int terminal_fd, pid_t group);
void take_terminal_back(int terminal_fd);

// The child program that runs now: its process group (its process id),
// and the terminal it was handed (-1: none). 0 clears it.
void child_running(pid_t group, int terminal_fd);

// Ends the running child's whole process group: SIGTERM (and SIGCONT, in
// case it is stopped), then SIGKILL when its leader has not ended within a
// second; then takes the terminal's foreground back. Nothing when no child
// runs. Async-signal-safe.
void end_running_child();

}  // namespace platform::job_control
