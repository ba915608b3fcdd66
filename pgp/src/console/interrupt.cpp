#include "console/interrupt.hpp"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace pgp26 {

namespace {

constexpr std::size_t max_cleanups = 8;
void (*cleanups[max_cleanups])() = {};
volatile std::sig_atomic_t cleanup_count = 0;

void on_interrupt(int) {
    run_interrupt_cleanups();
    _exit(6);  // PGP's exit code for an interrupted run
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
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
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
