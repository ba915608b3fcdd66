#pragma once
// A program run on a pseudo-terminal of its own, for tests that must see
// what it writes to a terminal and answer its questions as a user types:
// started directly (never through a shell), read as it writes, typed to,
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
    // Writes the bytes as typed keys.
    void type(std::string_view keys);
    // Types the line and Enter (a CR, as a terminal sends it).
    void type_line(std::string_view line) { type(std::string(line) + "\r"); }

    // Reads what is left and waits for the end: the exit code, 128 + N when
    // signal N ended it, or -1 when it did not end in time (it is then
    // killed).
    int wait_exit(std::chrono::milliseconds wait = std::chrono::seconds(30));

    // Everything the program wrote so far.
    [[nodiscard]] const std::string& output() const { return output_; }

  private:
    bool read_some(int timeout_ms);
    void reap(bool block);

    int master_ = -1;
    int pid_ = -1;
    int status_ = -1;  // once it has ended
    bool closed_ = false;
    std::string output_;
    std::size_t matched_ = 0;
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
