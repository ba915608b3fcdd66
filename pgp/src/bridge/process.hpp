// Starts a child program from an argument vector (never through a shell),
// feeds it prepared data on chosen descriptors and collects what it writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

struct ChildInput {
    int child_fd = 0;  // descriptor number in the child
    std::string data;  // written, then the pipe is closed
};

struct ChildRun {
    std::vector<std::string> argv;   // argv[0] is looked up on PATH
    std::vector<ChildInput> inputs;  // child_fd 0 replaces /dev/null as stdin
    bool inherit_stdin = false;      // the child reads our stdin (the terminal)
    bool inherit_stdout = false;     // otherwise stdout is collected
    bool inherit_stderr = false;     // otherwise stderr is collected
    int extra_output_fd = -1;        // another descriptor to collect (gpg's status), or -1
    std::vector<std::string> drop_environment;  // variables the child must not see
    std::vector<std::string> set_environment;   // "NAME=value", over what it inherits
    // When set, what the child writes on stdout is handed over piece by
    // piece as it comes (a long listing need not be held whole) instead of
    // being collected.
    std::function<void(std::string_view)> out_sink;
};

struct ChildResult {
    bool started = false;
    int start_error = 0;  // errno of a failed start
    int exit_code = -1;   // 128 + signal when killed by a signal
    int signal = 0;       // the signal that ended it, or 0
    std::string out;
    std::string err;
    std::string extra;  // what came on extra_output_fd
};

ChildResult run_child(const ChildRun& run);

// Ends the children that run_child is running now (SIGTERM, then SIGKILL
// after two seconds), before an interrupted run removes the files they
// work on. Async-signal-safe.
void end_running_children();

}  // namespace pgp26
