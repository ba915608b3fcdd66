#include "console/interrupt.hpp"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <initializer_list>

#include "bridge/process.hpp"

namespace pgp26 {

namespace {

constexpr std::size_t max_cleanups = 8;
void (*cleanups[max_cleanups])() = {};
volatile std::sig_atomic_t cleanup_count = 0;

// A clean-up runs once, whichever signal comes first.
volatile std::sig_atomic_t cleaning = 0;

void clean_up_once() {
    if (cleaning != 0) return;
    cleaning = 1;
    // The terminal's modes are given back even when pgp's process group is
    // no longer the terminal's foreground (its parent is gone).
    signal(SIGTTOU, SIG_IGN);
    end_running_children();
    run_interrupt_cleanups();
}

void on_interrupt(int) {
    clean_up_once();
    _exit(6);  // PGP's exit code for an interrupted run
}

// The signals that end a program and that pgp survives only long enough
// to clean up, with what was set for them before.
constexpr int fatal_signals[] = {SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGSYS,
                                 SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM};
constexpr std::size_t fatal_count = sizeof fatal_signals / sizeof fatal_signals[0];
struct sigaction before_fatal[fatal_count];

bool is_fault(int signal) {
    return signal == SIGILL || signal == SIGFPE || signal == SIGSEGV || signal == SIGBUS ||
           signal == SIGSYS;
}

void on_fatal(int signal, siginfo_t* info, void*) {
    clean_up_once();
    // What was set before comes back (the default, or a sanitizer's
    // handler). A fault the processor raised happens again as the handler
    // returns; any other signal (also a SIGSEGV sent by kill) is sent again,
    // and comes once the handler has returned.
    for (std::size_t i = 0; i < fatal_count; ++i) {
        if (fatal_signals[i] == signal) sigaction(signal, &before_fatal[i], nullptr);
    }
    bool raised_by_a_fault = is_fault(signal) && info != nullptr && info->si_code > 0;
    if (!raised_by_a_fault) raise(signal);
}

}  // namespace

void install_interrupt_handler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // While one clean-up runs, a second signal waits instead of cutting it short.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (int signal : fatal_signals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A fault in a clean-up itself (its signal is held meanwhile) ends pgp
    // at once, as the kernel ends a program for a fault it holds.
    struct sigaction fatal = action;
    fatal.sa_sigaction = on_fatal;
    fatal.sa_flags = SA_SIGINFO;
    for (std::size_t i = 0; i < fatal_count; ++i) {
        int signal = fatal_signals[i];
        sigaction(signal, nullptr, &before_fatal[i]);
        if (!is_fault(signal) && before_fatal[i].sa_handler == SIG_IGN) continue;
        sigaction(signal, &fatal, nullptr);
    }
}

bool add_interrupt_cleanup(void (*cleanup)()) {
    std::size_t count = static_cast<std::size_t>(cleanup_count);
    for (std::size_t i = 0; i < count; ++i) {
        if (cleanups[i] == cleanup) return true;
    }
    if (count >= max_cleanups) return false;
    cleanups[count] = cleanup;
    cleanup_count = static_cast<std::sig_atomic_t>(count + 1);
    return true;
}

void run_interrupt_cleanups() {
    std::size_t count = static_cast<std::size_t>(cleanup_count);
    // The latest first: the terminal and the files before the slow end of
    // an agent, which main adds first.
    for (std::size_t i = count; i > 0; --i)
        cleanups[i - 1]();
}

}  // namespace pgp26
