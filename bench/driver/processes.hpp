// Child programs of the bench driver, started directly (never through a
// shell), and the time they take.
#pragma once

#include <string>
#include <vector>

#include "support/pty_session.hpp"

namespace bench {

struct Run {
    std::vector<std::string> argv;  // argv[0] is searched on PATH when it holds no "/"
    std::vector<std::string> env;   // the whole environment of the child
    std::string cwd = ".";
    std::string stdout_path = "/dev/null";
};

// What one run of a program cost: wall time, processor time (user and
// system, of the program and of every child it waited for), and the
// largest peak resident set among them. wall < 0: it could not be started.
struct Timing {
    double wall = -1;
    double cpu = 0;
    long peak_kb = 0;
    int status = 0;  // exit code, 128 + signal
};

Timing measure(const Run& run);

// Runs the program to its end; its wall time in seconds, or -1 when it could
// not be started. `status` receives its exit code (128 + signal).
double timed_run(const Run& run, int* status = nullptr);

// Runs the program and returns what it wrote to its standard output.
std::string output_of(const Run& run, int* status = nullptr);

// The environment of this process with the given NAME=value entries set.
std::vector<std::string> environment_with(const std::vector<std::string>& changes);

// The options of the one pseudo-terminal session of the tests and the
// benchmarks (velkor_test::PtySession, 80x25) for the run's program, whole
// environment and working folder.
velkor_test::PtyOptions on_pty(const Run& run);

// The peak resident set of a running process in KB (VmHWM), 0 when unknown.
long peak_rss_kb(int pid);

}  // namespace bench
