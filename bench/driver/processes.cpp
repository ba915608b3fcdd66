/*
 * Starts child programs with posix_spawnp, waits for them and reports their time, memory, exit
 * code or output. measure, timed_run and output_of share spawn and wait_for; they differ in what
 * they keep and in whether standard output goes to a file or a pipe. environment_with builds the
 * full environment a Run needs, because spawn passes on nothing else.
 */
#include "driver/processes.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace bench {
namespace {

pid_t spawn(const Run& run, int stdout_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdout_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, run.stdout_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added, so a relative stdout_path is resolved in the
    // bench's own folder, before the change to run.cwd.
    posix_spawn_file_actions_addchdir_np(&actions, run.cwd.c_str());
    // These arrays only borrow the strings of run, which must stay unchanged until posix_spawnp
    // returns. Both need a closing null pointer.
    std::vector<char*> args, envp;
    for (const std::string& a : run.argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : run.env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int wait_for(pid_t pid, rusage* usage = nullptr) {
    int status = 0;
    rusage ignored{};
    // Waits again when a signal interrupts the call. The pid must be a child that has not been
    // waited for yet.
    while (::wait4(pid, &status, 0, usage != nullptr ? usage : &ignored) < 0) {
    }
    // A child ended by signal 9 gives 137, as a shell would report it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

Timing measure(const Run& run) {
    Timing t;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(run, -1);
    // The untouched Timing has a wall time of -1, which run_pairs takes as the sign to stop.
    if (pid < 0) return t;
    rusage usage{};
    t.status = wait_for(pid, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    t.wall = took.count();
    // wait4 gives the child's own usage with that of every child it waited
    // for added (times) or taken at its largest (the resident set).
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    t.peak_kb = usage.ru_maxrss;
    return t;
}

double timed_run(const Run& run, int* status) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(run, -1);
    if (pid < 0) return -1;
    const int code = wait_for(pid);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != nullptr) *status = code;
    return took.count();
}

std::string output_of(const Run& run, int* status) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = spawn(run, fds[1]);
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    // Reading ends once no write end is open, which is why the parent closes its own first.
    // Waiting before reading could hang on a child that writes more than the pipe holds.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    const int code = pid < 0 ? 127 : wait_for(pid);
    if (status != nullptr) *status = code;
    return out;
}

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Only the names up to "=" are compared: a change "LANG=C" replaces any LANG entry but
        // leaves LANGUAGE alone. Dropping the old entry avoids having a name twice.
        for (const std::string& c : changes)
            replaced = replaced || c.substr(0, c.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

velkor_test::PtyOptions on_pty(const Run& run) {
    velkor_test::PtyOptions options;
    options.argv = run.argv;
    options.clear_environment = true;
    for (const std::string& entry : run.env) {
        // Splitting at the first "=" keeps any later ones in the value.
        const auto equals = entry.find('=');
        if (equals != std::string::npos)
            options.environment.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    }
    options.cwd = run.cwd;
    return options;
}

long peak_rss_kb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // atol skips the blanks after the six characters of "VmHWM:" and stops at the unit. If the
    // process has gone, the file does not open and the result is 0.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace bench
