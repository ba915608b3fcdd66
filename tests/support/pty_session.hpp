#pragma once
// A program run on a pseudo-terminal of its own, for tests that must see
// what it writes to a terminal and answer its questions as a user types,
// and for the benchmarks that time it: started directly (never through a
// shell), read as it writes (with the time each piece arrived), typed to,
// and waited for. The program ends with the session at the latest.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkor_test {

struct PtyOptions {
    std::vector<std::string> argv = {};  // argv[0] is the program's path
    // Set in the program's environment (after clear_environment, if set).
    std::vector<std::pair<std::string, std::string>> environment = {};
    bool clear_environment = false;  // start from an empty environment
    std::string cwd = {};            // empty: the test's own
    int rows = 25, cols = 80;
};

class PtySession {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PtySession(const PtyOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // False when the program could not be started.
    [[nodiscard]] bool started() const { return pid_ > 0 || status_ >= 0; }

    // Waits until the program has written `text` after what the last
    // expect matched; true when it did within the time. A later expect
    // looks only past the match.
    bool expect(std::string_view text, std::chrono::milliseconds wait = std::chrono::seconds(30));
    // Writes the bytes as typed keys, after a mark().
    void type(std::string_view keys);
    // Types the line and Enter (a CR, as a terminal sends it).
    void type_line(std::string_view line) { type(std::string(line) + "\r"); }

    // Reads what is left and waits for the end: the exit code, 128 + N when
    // signal N ended it, or -1 when it did not end in time (it is then
    // killed).
    int wait_exit(std::chrono::milliseconds wait = std::chrono::seconds(30));

    // Everything the program wrote so far.
    [[nodiscard]] const std::string& output() const { return output_; }

    // For timings. mark() starts a new stretch of output (type() makes one):
    // wait_for reads until `marker` has arrived within the stretch (true),
    // or the time-out has passed or the program ended (false); settle reads
    // until nothing has arrived for `quiet` and gives the time of the last
    // byte that arrived (the mark's time when none did).
    void mark();
    bool wait_for(std::string_view marker, std::chrono::milliseconds timeout);
    Clock::time_point settle(std::chrono::milliseconds quiet);
    [[nodiscard]] long bytes_since_mark() const {
        return static_cast<long>(output_.size() - mark_at_);
    }
    [[nodiscard]] Clock::time_point mark_time() const { return mark_time_; }
    [[nodiscard]] Clock::time_point start_time() const { return start_time_; }
    // The running program's process ID, -1 once it has ended.
    [[nodiscard]] int pid() const { return pid_; }
    // Ends the program (SIGTERM, then SIGKILL after 2 s) and waits for it.
    void stop();

  private:
    bool read_some(int timeout_ms);
    void reap(bool block);

    int master_ = -1;
    int pid_ = -1;
    int status_ = -1;  // once it has ended
    bool closed_ = false;
    std::string output_;
    std::size_t matched_ = 0;
    std::size_t mark_at_ = 0;
    Clock::time_point start_time_{};
    Clock::time_point mark_time_{};
    Clock::time_point last_byte_{};
};

// A whole run: each step waits for its text and types its keys; then the
// run waits for the end.
struct PtyStep {
    std::string wait_for;
    std::string type;
};
struct PtyRun {
    int exit_code = -1;
    std::string output;
    bool timed_out = false;  // a step's text did not come, or the end did not
};
PtyRun run_on_pty(const PtyOptions& options, const std::vector<PtyStep>& steps,
                  std::chrono::milliseconds wait = std::chrono::seconds(60));

}  // namespace velkor_test
