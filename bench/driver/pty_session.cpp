/*
 * Runs a program on a pseudo-terminal and keeps what it writes in one growing buffer, noting when
 * the latest bytes arrived. A mark splits that buffer: wait_for searches and settle times only
 * what lies behind it, and type sets a new mark before sending keys. Output is read only inside
 * wait_for, settle and stop, so nothing is collected between those calls.
 */
#include "driver/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace bench {

bool PtySession::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& cwd) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    const std::string slave_name = ::ptsname(master_);
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    // Both arrays are built before the fork, so the child has nothing to allocate before execve.
    envp.push_back(nullptr);

    started_ = Clock::now();
    mark_time_ = started_;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::setsid();
        // A session leader without a controlling terminal is needed for TIOCSCTTY, hence setsid
        // comes first.
        const int slave = ::open(slave_name.c_str(), O_RDWR);
        if (slave < 0) ::_exit(127);
        ::ioctl(slave, TIOCSCTTY, 0);
        // The size is set before execve, so the program finds 25 rows and 80 columns at its first
        // query.
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ::ioctl(slave, TIOCSWINSZ, &ws);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        if (slave > 2) ::close(slave);
        ::close(master_);
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    return true;
}

PtySession::~PtySession() {
    stop();
    if (master_ >= 0) ::close(master_);
}

bool PtySession::read_some(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    // A time-out also returns true; callers tell it from new data by the size of output_.
    if (::poll(&fd, 1, timeout_ms) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // the program closed the terminal
    last_byte_ = Clock::now();
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool PtySession::wait_for(const std::string& marker, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The search restarts at the mark after each read, so a marker split between two reads is
    // still found.
    while (output_.find(marker, mark_at_) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        if (!read_some(50)) return false;
    }
    return true;
}

Clock::time_point PtySession::settle(std::chrono::milliseconds quiet) {
    // An earlier wait_for may already have read bytes behind the mark, so their time is the
    // starting value.
    Clock::time_point last = output_.size() > mark_at_ ? last_byte_ : mark_time_;
    for (;;) {
        const std::size_t before = output_.size();
        if (!read_some(static_cast<int>(quiet.count()))) break;
        // Each arrival starts a new quiet period; there is no overall limit.
        if (output_.size() == before) break;
        last = last_byte_;
    }
    return last;
}

void PtySession::mark() {
    mark_at_ = output_.size();
    mark_time_ = Clock::now();
}

void PtySession::type(const std::string& bytes) {
    // Marking before the write keeps even the fastest reply behind the mark.
    mark();
    [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
}

void PtySession::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // 100 rounds of 20 ms give the program about 2 seconds before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        read_some(0);  // keep the terminal drained so the program can end
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // With pid_ at -1, another stop, such as the destructor's, does nothing.
    pid_ = -1;
}

long peak_rss_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // A line such as "VmHWM:  5120 kB" gives 5120, as atol skips the blanks and stops at the unit.
    // An ended process has no such line, so the peak must be read before stop.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace bench
