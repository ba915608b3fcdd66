// A program run on a pseudo-terminal of 80x25 for the benchmarks: what it
// writes is read with the time of its arrival, keys are typed into it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

class PtySession {
  public:
    // Starts argv[0] (a path) with the environment and working directory;
    // false when the terminal or the process cannot be made.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& cwd);
    ~PtySession();

    // Reads until `marker` has arrived since the last mark() (true), or the
    // time-out has passed, or the program ended (false).
    bool wait_for(const std::string& marker, std::chrono::milliseconds timeout);
    // Reads until nothing has arrived for `quiet`; returns the time of the
    // last byte that arrived (the mark's time when none did).
    Clock::time_point settle(std::chrono::milliseconds quiet);
    // Starts a new stretch of output: wait_for looks only at what comes next.
    void mark();
    void type(const std::string& bytes);
    // Ends the program (SIGTERM, then SIGKILL) and waits for it.
    void stop();

    pid_t pid() const { return pid_; }
    long bytes_since_mark() const { return static_cast<long>(output_.size() - mark_at_); }
    Clock::time_point mark_time() const { return mark_time_; }
    Clock::time_point started() const { return started_; }

  private:
    bool read_some(int timeout_ms);  // false at the end of the output

    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    std::size_t mark_at_ = 0;
    Clock::time_point mark_time_{};
    Clock::time_point started_{};
    Clock::time_point last_byte_{};
};

// The peak resident set of a running process in KB (VmHWM), 0 when unknown.
long peak_rss_kb(pid_t pid);

}  // namespace bench
