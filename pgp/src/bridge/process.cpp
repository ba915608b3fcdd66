#include "bridge/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace pgp26 {

namespace {

// Setting -1 makes a second call harmless, which matters because the Pipes destructor runs over
// descriptors that exchange has already closed.
void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;

    bool open() {
        int fds[2];
        // Close-on-exec keeps the original ends out of the child. If the child inherited the write
        // end of its own stdin pipe, it would not see end of file there.
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read_end = fds[0];
        write_end = fds[1];
        return true;
    }
    void close_both() {
        close_fd(read_end);
        close_fd(write_end);
    }
};

// Data written to one of the child's descriptors, then closed.
struct Feed {
    Pipe pipe;
    int child_fd;
    // Points into the ChildRun's inputs and owns nothing, so the run must outlive the exchange.
    const std::string* data;
    std::size_t written = 0;
};

// Output of the child collected from one pipe.
struct Sink {
    // A pointer rather than a copy, so that closing through the sink also marks the end as closed
    // in Pipes.
    int* fd;  // our read end, in Pipes: -1 once closed
    std::string* into;
};

// The pipes of one run: made before the child starts, our ends kept after.
struct Pipes {
    std::vector<Feed> feeds;
    Pipe out, err, extra;

    ~Pipes() {
        for (Feed& f : feeds)
            f.pipe.close_both();
        out.close_both();
        err.close_both();
        extra.close_both();
    }
};

std::string name_of(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> child_environment(const ChildRun& run) {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string entry(*e);
        std::string name = name_of(entry);
        auto named = [&](const std::string& other) { return name_of(other) == name; };
        if (std::find(run.drop_environment.begin(), run.drop_environment.end(), name) !=
                run.drop_environment.end() ||
            std::any_of(run.set_environment.begin(), run.set_environment.end(), named)) {
            continue;
        }
        env.push_back(std::move(entry));
    }
    env.insert(env.end(), run.set_environment.begin(), run.set_environment.end());
    return env;
}

// The result points into the given strings and ends with the null that exec needs. The strings
// must stay alive and unchanged while it is used.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Makes every pipe the run asks for; errno's value on failure, else 0.
int make_pipes(const ChildRun& run, Pipes& pipes) {
    pipes.feeds.reserve(run.inputs.size());
    for (const ChildInput& in : run.inputs) {
        Feed f{{}, in.child_fd, &in.data};
        if (!f.pipe.open()) return errno;
        pipes.feeds.push_back(f);
    }
    if (!run.inherit_stdout && !pipes.out.open()) return errno;
    // A long listing taken piece by piece: a pipe of 1 MB lets gpg write on
    // while pgp is not reading (see exchange).
    if (run.out_sink) fcntl(pipes.out.read_end, F_SETPIPE_SZ, 1 << 20);
    if (!run.inherit_stderr && !pipes.err.open()) return errno;
    if (run.extra_output_fd >= 0 && !pipes.extra.open()) return errno;
    return 0;
}

// Starts the child with the child's pipe ends on their descriptor numbers;
// posix_spawnp's error number, or 0.
int spawn(const ChildRun& run, const Pipes& pipes, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    bool stdin_fed = std::any_of(pipes.feeds.begin(), pipes.feeds.end(),
                                 [](const Feed& f) { return f.child_fd == 0; });
    if (!stdin_fed && !run.inherit_stdin) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // Move every pipe end to a high number first, so that placing one on its
    // target number can never clobber another still to be placed.
    struct Placement {
        int from;
        int to;
    };
    std::vector<Placement> placements;
    for (const Feed& f : pipes.feeds)
        placements.push_back({f.pipe.read_end, f.child_fd});
    if (pipes.out.write_end >= 0) placements.push_back({pipes.out.write_end, 1});
    if (pipes.err.write_end >= 0) placements.push_back({pipes.err.write_end, 2});
    if (pipes.extra.write_end >= 0)
        placements.push_back({pipes.extra.write_end, run.extra_output_fd});
    int scratch = 100;
    for (Placement& p : placements) {
        posix_spawn_file_actions_adddup2(&actions, p.from, scratch);
        p.from = scratch++;
    }
    for (const Placement& p : placements)
        posix_spawn_file_actions_adddup2(&actions, p.from, p.to);
    for (const Placement& p : placements)
        posix_spawn_file_actions_addclose(&actions, p.from);

    std::vector<std::string> args = run.argv;
    std::vector<std::string> env = child_environment(run);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// Writes the feeds and reads the outputs until every pipe is closed.
void exchange(const ChildRun& run, Pipes& pipes, ChildResult& result) {
    for (Feed& f : pipes.feeds)
        close_fd(f.pipe.read_end);
    close_fd(pipes.out.write_end);
    close_fd(pipes.err.write_end);
    close_fd(pipes.extra.write_end);
    for (Feed& f : pipes.feeds)
        fcntl(f.pipe.write_end, F_SETFL, O_NONBLOCK);

    std::vector<Sink> sinks;
    if (pipes.out.read_end >= 0) sinks.push_back({&pipes.out.read_end, &result.out});
    if (pipes.err.read_end >= 0) sinks.push_back({&pipes.err.read_end, &result.err});
    if (pipes.extra.read_end >= 0) sinks.push_back({&pipes.extra.read_end, &result.extra});

    std::vector<char> buffer(65536);
    for (;;) {
        std::vector<pollfd> polls;
        for (Feed& f : pipes.feeds) {
            if (f.pipe.write_end < 0) continue;
            if (f.written >= f.data->size()) {
                close_fd(f.pipe.write_end);
                continue;
            }
            polls.push_back({f.pipe.write_end, POLLOUT, 0});
        }
        for (const Sink& s : sinks) {
            if (*s.fd >= 0) polls.push_back({*s.fd, POLLIN, 0});
        }
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (const pollfd& p : polls) {
            if (p.revents == 0) continue;
            for (Feed& f : pipes.feeds) {
                if (f.pipe.write_end != p.fd) continue;
                if (p.revents & (POLLERR | POLLHUP)) {
                    close_fd(f.pipe.write_end);
                    continue;
                }
                ssize_t n =
                    write(f.pipe.write_end, f.data->data() + f.written, f.data->size() - f.written);
                if (n > 0) f.written += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN && errno != EINTR) close_fd(f.pipe.write_end);
            }
            for (Sink& s : sinks) {
                if (*s.fd != p.fd) continue;
                ssize_t n = read(*s.fd, buffer.data(), buffer.size());
                if (n > 0 && s.into == &result.out && run.out_sink) {
                    run.out_sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
                    // gpg writes a listing a few kilobytes at a time: taken
                    // as it comes, every write would wake pgp. Waiting a
                    // moment after a short read lets the pipe fill instead.
                    if (static_cast<std::size_t>(n) < buffer.size()) {
                        const timespec moment{0, 500 * 1000};
                        nanosleep(&moment, nullptr);
                    }
                } else if (n > 0) {
                    s.into->append(buffer.data(), static_cast<std::size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    close_fd(*s.fd);
                }
            }
        }
    }
}

// The child's exit code (128 + the signal when a signal ended it).
void reap(pid_t pid, ChildResult& result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return;
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.exit_code = 128 + result.signal;
    }
}

// The children running now (several threads may run one each), so that an
// interrupt can end them; lock-free, since the signal handler reads them.
constexpr std::size_t max_running = 16;
std::atomic<pid_t> running[max_running];

void note_running_child(pid_t pid) {
    for (std::atomic<pid_t>& slot : running) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void forget_running_child(pid_t pid) {
    for (std::atomic<pid_t>& slot : running) {
        pid_t mine = pid;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

// True once the child has ended (reaped here, or by the thread that ran it).
bool child_gone(pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

}  // namespace

void end_running_children() {
    bool any = false;
    for (std::atomic<pid_t>& slot : running) {
        pid_t pid = slot.load();
        if (pid > 0 && kill(pid, SIGTERM) == 0) any = true;
    }
    if (!any) return;
    timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < 200; ++i) {
        bool all_gone = true;
        for (std::atomic<pid_t>& slot : running) {
            pid_t pid = slot.load();
            if (pid > 0 && !child_gone(pid)) all_gone = false;
        }
        if (all_gone) return;
        nanosleep(&pause, nullptr);
    }
    for (std::atomic<pid_t>& slot : running) {
        pid_t pid = slot.load();
        if (pid > 0) kill(pid, SIGKILL);
    }
}

ChildResult run_child(const ChildRun& run) {
    ChildResult result;
    Pipes pipes;
    if (int error = make_pipes(run, pipes); error != 0) {
        result.start_error = error;
        return result;
    }
    pid_t pid = -1;
    if (int error = spawn(run, pipes, pid); error != 0) {
        result.start_error = error;
        return result;
    }
    result.started = true;
    note_running_child(pid);
    exchange(run, pipes, result);
    reap(pid, result);
    forget_running_child(pid);
    return result;
}

}  // namespace pgp26
