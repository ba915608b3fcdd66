#include "bridge/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace pgp26 {

namespace {

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

bool make_pipe(Pipe& p) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    p.read_end = fds[0];
    p.write_end = fds[1];
    return true;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

std::vector<std::string> child_environment(const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        if (std::find(drop.begin(), drop.end(), name) != drop.end()) continue;
        env.push_back(std::move(entry));
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildResult run_child(const ChildRun& run) {
    ChildResult result;
    struct Feed {
        Pipe pipe;
        int child_fd;
        const std::string* data;
        std::size_t written = 0;
    };
    std::vector<Feed> feeds;
    feeds.reserve(run.inputs.size());
    Pipe out_pipe, err_pipe, extra_pipe;
    auto fail = [&](int error) {
        for (Feed& f : feeds) {
            close_fd(f.pipe.read_end);
            close_fd(f.pipe.write_end);
        }
        close_fd(out_pipe.read_end);
        close_fd(out_pipe.write_end);
        close_fd(err_pipe.read_end);
        close_fd(err_pipe.write_end);
        close_fd(extra_pipe.read_end);
        close_fd(extra_pipe.write_end);
        result.start_error = error;
        return result;
    };
    for (const ChildInput& in : run.inputs) {
        Feed f{{}, in.child_fd, &in.data};
        if (!make_pipe(f.pipe)) return fail(errno);
        feeds.push_back(f);
    }
    if (!run.inherit_stdout && !make_pipe(out_pipe)) return fail(errno);
    if (!run.inherit_stderr && !make_pipe(err_pipe)) return fail(errno);
    if (run.extra_output_fd >= 0 && !make_pipe(extra_pipe)) return fail(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    bool stdin_fed =
        std::any_of(feeds.begin(), feeds.end(), [](const Feed& f) { return f.child_fd == 0; });
    if (!stdin_fed && !run.inherit_stdin) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // Move every pipe end to a high number first, so that placing one on its
    // target number can never clobber another still to be placed.
    int scratch = 100;
    struct Placement {
        int from;
        int to;
    };
    std::vector<Placement> placements;
    for (Feed& f : feeds)
        placements.push_back({f.pipe.read_end, f.child_fd});
    if (out_pipe.write_end >= 0) placements.push_back({out_pipe.write_end, 1});
    if (err_pipe.write_end >= 0) placements.push_back({err_pipe.write_end, 2});
    if (extra_pipe.write_end >= 0)
        placements.push_back({extra_pipe.write_end, run.extra_output_fd});
    for (Placement& p : placements) {
        posix_spawn_file_actions_adddup2(&actions, p.from, scratch);
        p.from = scratch++;
    }
    for (const Placement& p : placements)
        posix_spawn_file_actions_adddup2(&actions, p.from, p.to);
    for (const Placement& p : placements)
        posix_spawn_file_actions_addclose(&actions, p.from);

    std::vector<std::string> args = run.argv;
    std::vector<std::string> env = child_environment(run.drop_environment);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail(rc);
    result.started = true;

    for (Feed& f : feeds)
        close_fd(f.pipe.read_end);
    close_fd(out_pipe.write_end);
    close_fd(err_pipe.write_end);
    close_fd(extra_pipe.write_end);
    for (Feed& f : feeds)
        fcntl(f.pipe.write_end, F_SETFL, O_NONBLOCK);

    struct Sink {
        int fd;
        std::string* into;
    };
    std::vector<Sink> sinks;
    if (out_pipe.read_end >= 0) sinks.push_back({out_pipe.read_end, &result.out});
    if (err_pipe.read_end >= 0) sinks.push_back({err_pipe.read_end, &result.err});
    if (extra_pipe.read_end >= 0) sinks.push_back({extra_pipe.read_end, &result.extra});

    std::vector<char> buffer(65536);
    for (;;) {
        std::vector<pollfd> polls;
        for (Feed& f : feeds) {
            if (f.pipe.write_end < 0) continue;
            if (f.written >= f.data->size()) {
                close_fd(f.pipe.write_end);
                continue;
            }
            polls.push_back({f.pipe.write_end, POLLOUT, 0});
        }
        for (const Sink& s : sinks) {
            if (s.fd >= 0) polls.push_back({s.fd, POLLIN, 0});
        }
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (const pollfd& p : polls) {
            if (p.revents == 0) continue;
            for (Feed& f : feeds) {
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
                if (s.fd != p.fd) continue;
                ssize_t n = read(s.fd, buffer.data(), buffer.size());
                if (n > 0) {
                    s.into->append(buffer.data(), static_cast<std::size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    close_fd(s.fd);
                }
            }
        }
    }
    for (Feed& f : feeds)
        close_fd(f.pipe.write_end);
    for (Sink& s : sinks)
        close_fd(s.fd);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return result;
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.exit_code = 128 + WTERMSIG(status);
    return result;
}

}  // namespace pgp26
