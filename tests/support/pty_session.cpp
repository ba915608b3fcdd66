/*
 * Starts a program on a pseudo-terminal and drives it from one thread through the terminal's
 * master side. Output comes in through read_some, which appends it to one buffer; expect, wait_for
 * and settle read only when they need more, and keep separate positions in that buffer. The end of
 * the program is collected in reap, which turns a live process ID into a stored status. run_on_pty
 * strings these together: wait for a text, type the answer, and at last wait for the exit, all
 * against one deadline.
 */
#include "support/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace velkor_test {
namespace {

using Clock = PtySession::Clock;

// A normal exit gives its own code and a signal 128 more than its number, so SIGKILL (9) reads as
// 137.
int decoded(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// "NAME=value" entries: the inherited ones (unless cleared) with the
// options' values set over them.
std::vector<std::string> environment_of(const PtyOptions& options) {
    std::vector<std::string> env;
    if (!options.clear_environment)
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
    for (const auto& [name, value] : options.environment) {
        // The "=" is part of the comparison, so that setting TERM removes "TERM=..." but leaves
        // "TERMINFO=..." alone.
        const std::string prefix = name + "=";
        std::erase_if(env, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        env.push_back(prefix + value);
    }
    return env;
}

// The pointers lead into the strings' own buffers: `words` must outlive them and stay unchanged.
// The null at the end is what execve needs to find the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (std::string& w : words)
        p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

PtySession::PtySession(const PtyOptions& options) {
    if (options.argv.empty()) return;
    // Everything the child needs is made before the fork.
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = environment_of(options);
    std::vector<char*> argp = pointers(argv);
    std::vector<char*> envp = pointers(env);
    start_time_ = Clock::now();
    mark_time_ = start_time_;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);
    const pid_t pid = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) return;
    if (pid == 0) {
        // The child leaves with _exit, so that it neither runs the test's exit handlers nor
        // flushes stdio buffers copied by the fork. The parent sees 126 for a bad directory and
        // 127 for a failed execve as ordinary exit codes.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    pid_ = pid;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
    stop();
    if (master_ >= 0) ::close(master_);
}

void PtySession::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // 100 rounds of 20 ms make the 2 s of grace; the loop ends early once reap has set pid_ to -1.
    for (int i = 0; i < 100 && pid_ > 0; ++i) {
        read_some(0);  // keep the terminal drained, so that the program can end
        reap(false);
        if (pid_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

void PtySession::reap(bool block) {
    if (pid_ <= 0) return;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    // While the program still runs, WNOHANG gives 0 and nothing changes. Clearing pid_ here keeps
    // later signals from reaching a process that has since been given the same ID.
    if (done == pid_) {
        status_ = decoded(status);
        pid_ = -1;
    }
}

bool PtySession::read_some(int timeout_ms) {
    if (closed_ || master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        closed_ = true;  // the other side is closed (EIO on Linux): the program has ended
        return false;
    }
    last_byte_ = Clock::now();
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool PtySession::expect(std::string_view text, std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
        // The search comes before the time and closed_ checks, so text already read matches even
        // with no time left. It starts at matched_ again each round, so a text split over two
        // reads is found.
        const std::size_t at = output_.find(text, matched_);
        if (at != std::string::npos) {
            matched_ = at + text.size();
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || closed_) return false;
        read_some(static_cast<int>(std::min<long long>(left.count(), 200)));
    }
}

void PtySession::type(std::string_view keys) {
    // Marked before writing, so that the echo and the answer both fall into the new stretch.
    mark();
    std::size_t written = 0;
    while (written < keys.size() && master_ >= 0) {
        const ssize_t n = ::write(master_, keys.data() + written, keys.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

void PtySession::mark() {
    mark_at_ = output_.size();
    mark_time_ = Clock::now();
}

bool PtySession::wait_for(std::string_view marker, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (output_.find(marker, mark_at_) == std::string::npos) {
        if (Clock::now() >= deadline || closed_) return false;
        read_some(50);
    }
    return true;
}

PtySession::Clock::time_point PtySession::settle(std::chrono::milliseconds quiet) {
    // last_byte_ may date from before the mark; it counts only if the output has grown since.
    Clock::time_point last = output_.size() > mark_at_ ? last_byte_ : mark_time_;
    while (read_some(static_cast<int>(quiet.count()))) last = last_byte_;
    return last;
}

int PtySession::wait_exit(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    // Read all the while, so that the program never blocks on a full
    // terminal.
    while (pid_ > 0 && Clock::now() < deadline) {
        if (!read_some(20)) {
            reap(false);
            // On a closed terminal read_some returns at once, and without this pause the loop
            // would spin until the process can be reaped.
            if (pid_ > 0 && closed_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(true);
        return -1;
    }
    // The program may have ended with output still waiting in the terminal; this collects it.
    while (read_some(20)) {
    }
    return status_;
}

PtyRun run_on_pty(const PtyOptions& options, const std::vector<PtyStep>& steps,
                  std::chrono::milliseconds wait) {
    // The steps share this time: if they use 45 s of 60, the exit gets the remaining 15.
    const auto deadline = Clock::now() + wait;
    auto left = [&] {
        return std::max(
            std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    PtyRun run;
    PtySession session(options);
    for (const PtyStep& step : steps) {
        if (!session.expect(step.wait_for, left())) {
            run.timed_out = true;
            run.output = session.output();
            return run;
        }
        // A moment for the program to switch its terminal to reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session.type(step.type);
    }
    run.exit_code = session.wait_exit(left());
    run.timed_out = run.exit_code == -1;
    run.output = session.output();
    return run;
}

}  // namespace velkor_test
