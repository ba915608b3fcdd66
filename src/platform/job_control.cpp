/*
 * Lets the program be stopped and continued, and lends its terminal to a child. The signal
 * handlers only set an atomic flag and write a wake-up byte; ordinary code later collects the
 * flags with take_stop_request and take_continued. child_running notes the child's group and
 * terminal, which end_running_child claims, ends and clears.
 */
#include "platform/job_control.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::job_control {
namespace {

// What the signal handlers read and write.
std::atomic<int> wake{-1};
std::atomic<int> tty{-1};
std::atomic<bool> stop_requested{false};
std::atomic<bool> continued{false};
std::atomic<pid_t> child_group{0};
std::atomic<int> child_tty{-1};
bool installed = false;
bool stop_handler = false;  // SIGTSTP is handled by on_stop

void wake_up() {
    const int fd = wake.load();
    if (fd < 0) return;
    const char byte = 'j';
    // A failed write is let pass, since the handlers set their flag first.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
}

void on_stop(int /*sig*/) {
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    stop_requested.store(true);
    wake_up();
    errno = saved;
}

void on_continue(int /*sig*/) {
    const int saved = errno;
    continued.store(true);
    wake_up();
    errno = saved;
}

void set_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

// True once the process has ended (or is no child of ours any more).
bool reaped(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, and EINTR proves nothing, so both count as not ended.
    return r == pid || (r < 0 && errno != EINTR);
}

bool wait_reaped(pid_t pid, int ms) {
    // Checks every 10 ms, so 1000 allows 100 pauses before the last check.
    for (int waited = 0; waited < ms; waited += 10) {
        if (reaped(pid)) return true;
        ::poll(nullptr, 0, 10);
    }
    return reaped(pid);
}

}  // namespace

void install(int terminal_fd, int wake_fd) {
    // Stored before the installed check, so that a later call can change the descriptors without
    // touching the handlers.
    tty.store(terminal_fd);
    wake.store(wake_fd);
    if (installed) return;
    installed = true;
    // A stop that the caller chose to ignore stays ignored.
    struct sigaction old {};
    ::sigaction(SIGTSTP, nullptr, &old);
    // No SA_RESTART: a wait for the child ends, so that the stop is passed on.
    stop_handler = old.sa_handler != SIG_IGN;
    if (stop_handler) set_handler(SIGTSTP, on_stop, 0);
    set_handler(SIGCONT, on_continue, SA_RESTART);
}

void uninstall() {
    tty.store(-1);
    wake.store(-1);
    if (!installed) return;
    installed = false;
    stop_handler = false;
    struct sigaction old {};
    ::sigaction(SIGTSTP, nullptr, &old);
    // Reset only while on_stop is in place, so an ignored stop or another handler stays.
    if (old.sa_handler == on_stop) set_handler(SIGTSTP, SIG_DFL, 0);
    set_handler(SIGCONT, SIG_DFL, 0);
}

int terminal_for_child() {
    const int fd = tty.load();
    // On a descriptor that is no terminal tcgetpgrp gives -1, which matches no group.
    if (fd < 0 || ::tcgetpgrp(fd) != ::getpgrp()) return -1;
    return fd;
}

bool take_stop_request() {
    // Reads and clears in one step, so a signal cannot slip in between; several stops before a
    // call count as one.
    return stop_requested.exchange(false);
}

bool stops_taken() {
    return installed && stop_handler;
}

bool take_continued() {
    return continued.exchange(false);
}

void stop_self(bool whole_group) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction old {};
    ::sigaction(SIGTSTP, &dfl, &old);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    // A blocked SIGTSTP would only stay pending, so it is let through until the program goes on.
    sigset_t mask;
    ::sigprocmask(SIG_UNBLOCK, &tstp, &mask);
    if (whole_group) {
        ::kill(0, SIGTSTP);
    } else {
        ::raise(SIGTSTP);
    }
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGTSTP, &old, nullptr);
    // The stop has now happened, so a request noted earlier must not cause a second one.
    stop_requested.store(false);
}

void give_terminal_to(int terminal_fd, pid_t group) {
    if (terminal_fd < 0) return;
    // A process outside the foreground group that changes the terminal
    // gets SIGTTOU, which would stop it: blocked, the change is made.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t mask;
    ::sigprocmask(SIG_BLOCK, &ttou, &mask);
    ::tcsetpgrp(terminal_fd, group);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void take_terminal_back(int terminal_fd) {
    give_terminal_to(terminal_fd, ::getpgrp());
}

void child_running(pid_t group, int terminal_fd) {
    // Stored before the group, so that a handler that finds a new group finds its terminal too.
    child_tty.store(group != 0 ? terminal_fd : -1);
    child_group.store(group);
}

void end_running_child() {
    // The exchange lets only one call act on a child.
    const pid_t group = child_group.exchange(0);
    const int terminal_fd = child_tty.exchange(-1);
    // Group 0 must not reach kill, where it would mean the program's own group.
    if (group <= 0) return;
    const int saved = errno;
    ::kill(-group, SIGTERM);
    ::kill(-group, SIGCONT);
    // The group number is also its leader's process id, so it serves for waiting as well.
    if (!wait_reaped(group, 1000)) {
        ::kill(-group, SIGKILL);
        wait_reaped(group, 1000);
    }
    take_terminal_back(terminal_fd);
    errno = saved;
}

}  // namespace platform::job_control
