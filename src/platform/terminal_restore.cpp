#include "platform/terminal_restore.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/exit_wipes.hpp"
#include "platform/job_control.hpp"

namespace platform::restore {
namespace {

struct Step {
    enum class Kind : unsigned char { bytes, modes, action };
    Kind kind = Kind::bytes;
    int fd = -1;
    std::size_t length = 0;
    char bytes[256] = {};
    std::size_t redo_length = 0;
    char redo[256] = {};
    struct termios modes {};
    struct termios redo_modes {};  // in force when the terminal was given back
    void (*action)() = nullptr;
};

// What the signal handlers need, so it lives for the whole program.
// The steps are filled before `count` is raised, and only read after.
constexpr std::size_t max_steps = 24;
Step steps[max_steps];
std::atomic<std::size_t> count{0};
std::atomic<bool> undoing{false};
std::atomic<int> output_fd{STDOUT_FILENO};
bool handlers_installed = false;

// The stack the handlers run on, so that a stack overflow still restores.
alignas(16) char handler_stack[65536];

constexpr int fatal_signals[] = {
    SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE,
    SIGILL,  SIGTRAP, SIGSYS, SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2,
};

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the terminal is gone: nothing more to do
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

Step* next_step() {
    const std::size_t n = count.load();
    return n < max_steps ? &steps[n] : nullptr;
}

void run_steps(bool orderly) {
    if (undoing.exchange(true)) return;
    // A child must not go on reading the terminal, and no temporary file
    // may stay behind, once the program has gone.
    job_control::end_running_child();
    exit_wipes::wipe_all();
    for (std::size_t i = count.load(); i-- > 0;) {
        const Step& s = steps[i];
        const int saved_errno = errno;
        switch (s.kind) {
            case Step::Kind::bytes:
                write_all(output_fd.load(), s.bytes, s.length);
                break;
            case Step::Kind::modes:
                ::tcsetattr(s.fd, TCSADRAIN, &s.modes);
                break;
            case Step::Kind::action:
                if (orderly) s.action();
                break;
        }
        errno = saved_errno;
    }
    count.store(0);
    undoing.store(false);
}

void on_fatal_signal(int sig) {
    run_steps(false);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(sig);
    // A fault that raise did not end (it cannot be blocked) happens again
    // when the handler returns, now with the default action.
}

[[noreturn]] void on_terminate() {
    run_steps(false);
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "velkor: uncaught exception: %s\n", ex.what());
        } catch (...) {
            std::fprintf(stderr, "velkor: uncaught exception\n");
        }
    }
    std::abort();
}

void at_exit() {
    run_steps(true);
}

}  // namespace

void set_output(int fd) {
    output_fd.store(fd);
}

bool add_bytes(std::string_view bytes, std::string_view redo) {
    Step* s = next_step();
    if (s == nullptr || bytes.size() > sizeof s->bytes || redo.size() > sizeof s->redo) return false;
    s->kind = Step::Kind::bytes;
    if (!bytes.empty()) std::memcpy(s->bytes, bytes.data(), bytes.size());
    s->length = bytes.size();
    if (!redo.empty()) std::memcpy(s->redo, redo.data(), redo.size());
    s->redo_length = redo.size();
    count.fetch_add(1);
    return true;
}

bool add_modes(int fd, const struct termios& modes) {
    Step* s = next_step();
    if (s == nullptr) return false;
    s->kind = Step::Kind::modes;
    s->fd = fd;
    s->modes = modes;
    count.fetch_add(1);
    return true;
}

bool add_action(void (*action)()) {
    Step* s = next_step();
    if (s == nullptr) return false;
    s->kind = Step::Kind::action;
    s->action = action;
    count.fetch_add(1);
    return true;
}

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;

    stack_t stack{};
    stack.ss_sp = handler_stack;
    stack.ss_size = sizeof handler_stack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : fatal_signals)
        sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_ONSTACK;
    for (int sig : fatal_signals) {
        struct sigaction old {};
        ::sigaction(sig, nullptr, &old);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
    // A file-size limit (ulimit -f) must not end the program in the middle
    // of saving the user's text: the write fails with EFBIG instead, and
    // is reported. Every child gets the signal's default back.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    std::set_terminate(on_terminate);
    std::atexit(at_exit);
}

void undo_all(bool orderly) {
    // An asynchronous end signal that arrives meanwhile waits until the
    // terminal is back; its handler then finds nothing left to do.
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2}) {
        sigaddset(&block, sig);
    }
    ::sigprocmask(SIG_BLOCK, &block, &old);
    run_steps(orderly);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void give_back() {
    for (std::size_t i = count.load(); i-- > 0;) {
        Step& s = steps[i];
        if (s.kind == Step::Kind::bytes) {
            write_all(output_fd.load(), s.bytes, s.length);
        } else if (s.kind == Step::Kind::modes) {
            ::tcgetattr(s.fd, &s.redo_modes);
            ::tcsetattr(s.fd, TCSADRAIN, &s.modes);
        }
    }
}

void take_again() {
    const std::size_t n = count.load();
    for (std::size_t i = 0; i < n; ++i) {
        const Step& s = steps[i];
        if (s.kind == Step::Kind::bytes) {
            write_all(output_fd.load(), s.redo, s.redo_length);
        } else if (s.kind == Step::Kind::modes) {
            ::tcsetattr(s.fd, TCSADRAIN, &s.redo_modes);
        }
    }
}

}  // namespace platform::restore
