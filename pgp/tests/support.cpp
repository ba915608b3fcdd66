/*
 * Starts pgp and gpg for the tests and prepares the homes they work in. run_pgp forks pgp itself
 * and serves its three pipes from one poll loop until input and both outputs are closed;
 * run_pgp_on_pty hands the same program to the pseudo-terminal driver instead. Both take the
 * child's variables from environment(), so a PGP setting of the person running the tests does not
 * reach pgp. The gpg calls go through the bridge, with gpg_home() naming the home and ring.
 */
#include "support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/colons.hpp"
#include "bridge/process.hpp"

extern char** environ;

namespace pgp_test {

namespace fs = std::filesystem;

void kill_agent(const std::string& home) {
    pgp26::ChildRun run;
    run.argv = {"gpgconf", "--homedir", home, "--kill", "gpg-agent"};
    pgp26::run_child(run);
}

void copy_home(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    fs::permissions(to, fs::perms::owner_all);
    // The iterator gives a directory before its contents, so the target folder is there when its
    // files are copied. Sockets, such as those of a running agent, are neither directories nor
    // regular files and are passed over.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        fs::path target = fs::path(to) / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool exists(const std::string& path) {
    return fs::exists(path);
}

std::vector<std::string> PgpRun::lines() const {
    std::vector<std::string> result;
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find('\n', pos);
        // The last line needs no newline: "a\nb" and "a\nb\n" both give two lines, "\n" gives one
        // empty line, and empty output gives none.
        if (end == std::string::npos) end = out.size();
        result.push_back(out.substr(pos, end - pos));
        pos = end + 1;
    }
    return result;
}

namespace {

std::vector<std::string> environment(const std::string& home,
                                     const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        // Names in extra are dropped here and added below, so the child gets one entry for each
        // and the test's value holds. PGPPATH is home unless extra sets it.
        if (name == "PGPPATH" || name == "PGPPASS" || name == "PGPPASSFD" || extra.count(name) != 0)
            continue;
        env.push_back(entry);
    }
    if (extra.count("PGPPATH") == 0) env.push_back("PGPPATH=" + home);
    for (const auto& [k, v] : extra)
        env.push_back(k + "=" + v);
    return env;
}

// The pointers lead into the given strings, so that vector must outlive the result and stay
// unchanged. The null pointer at the end is what execve stops at.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

namespace {

// pgp may end before it has read all the input a test gives it (a command it
// refuses at once); the write into the closed pipe then fails with EPIPE
// instead of ending the test program by SIGPIPE. The signal is blocked only
// around the write and only in this thread, so no child inherits a change.
ssize_t write_input(int fd, const char* data, std::size_t size) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EPIPE) {
        // The signal must be taken before the old mask returns, or it would be delivered at that
        // moment. The zero timeout keeps this from waiting when none is pending.
        const timespec none{};
        sigtimedwait(&pipe_signal, nullptr, &none);  // the pending SIGPIPE, taken
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return n;
}

}  // namespace

PgpRun run_pgp(const std::string& home, const std::vector<std::string>& args,
               const std::string& input, const std::string& cwd,
               const std::map<std::string, std::string>& extra_env) {
    std::string dir = cwd.empty() ? home : cwd;
    int in[2], out[2], err[2];
    // dup2 clears the close-on-exec flag on its copies, so pgp keeps just 0, 1 and 2. If it
    // inherited the write end of its own stdin, it would never see the end of input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        std::abort();
    std::vector<std::string> argv = {PGP_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environment(home, extra_env);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal: /dev/tty cannot be opened
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A folder that cannot be entered shows up as exit code 126, a program that cannot be
        // started as 127.
        if (chdir(dir.c_str()) != 0) _exit(126);
        auto a = pointers(argv);
        auto e = pointers(env);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    // The parent must drop the child's ends: while it held out[1] or err[1], the reads below would
    // never reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    PgpRun run;
    std::size_t written = 0;
    // A blocking write of a large input could wait for pgp to read while pgp waits for its own
    // output to be drained. Without blocking, the write takes what fits and the loop goes on
    // reading.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    int in_fd = in[1];
    int fds[2] = {out[0], err[0]};
    std::string* into[2] = {&run.out, &run.err};
    char buffer[65536];
    for (;;) {
        std::vector<pollfd> polls;
        if (in_fd >= 0) {
            // Closing is what tells pgp that the input is over; with empty input this happens on
            // the first pass.
            if (written >= input.size()) {
                close(in_fd);
                in_fd = -1;
            } else {
                polls.push_back({in_fd, POLLOUT, 0});
            }
        }
        for (int fd : fds) {
            if (fd >= 0) polls.push_back({fd, POLLIN, 0});
        }
        if (polls.empty()) break;
        poll(polls.data(), polls.size(), 30000);
        for (const pollfd& p : polls) {
            // Hang-up and error count as well as readiness: the read then returns zero or fails,
            // and the descriptor is closed.
            if (p.revents == 0) continue;
            if (p.fd == in_fd) {
                ssize_t n = write_input(in_fd, input.data() + written, input.size() - written);
                if (n > 0) {
                    written += static_cast<std::size_t>(n);
                } else {
                    // pgp no longer reads its input; the rest is dropped, but its output is still
                    // collected.
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i] != p.fd) continue;
                ssize_t n = read(fds[i], buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    close(fds[i]);
                    fds[i] = -1;
                }
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is given the way a shell does it: signal 9 becomes 137.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

PtyRun run_pgp_on_pty(const std::string& home, const std::vector<std::string>& args,
                      const std::vector<PtyStep>& steps) {
    velkor_test::PtyOptions options;
    options.argv = {PGP_BINARY};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.clear_environment = true;
    for (const std::string& entry : environment(home, {})) {
        // Split at the first '=', since a value may hold others.
        std::size_t eq = entry.find('=');
        options.environment.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    options.cwd = home;
    return velkor_test::run_on_pty(options, steps);
}

pgp26::GpgHome gpg_home(const std::string& home) {
    pgp26::GpgHome h;
    h.home = home;
    h.ring = home + "/pubring.pgp";
    return h;
}

pgp26::GpgResult gpg(const std::string& home, const std::vector<std::string>& args,
                     const std::string& input) {
    pgp26::GpgCall call;
    // Loopback mode keeps gpg from opening a pinentry window. These options stand first because
    // gpg wants options ahead of the command in args.
    call.args = {"--yes", "--pinentry-mode", "loopback", "--passphrase", ""};
    call.args.insert(call.args.end(), args.begin(), args.end());
    if (!input.empty()) call.input = input;
    return pgp26::run_gpg(gpg_home(home), call);
}

std::string fingerprint_of(const std::string& home, const std::string& search) {
    pgp26::GpgResult r = gpg(home, {"--with-colons", "--fixed-list-mode", "--list-keys", search});
    auto keys = pgp26::parse_colon_listing(r.out);
    // With several matches the first listed key counts; with none the result is empty.
    return keys.empty() ? std::string() : keys.front().fingerprint;
}

std::string expand(const std::string& line, const std::map<std::string, std::string>& vars) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '{') {
            std::size_t close = line.find('}', i);
            if (close != std::string::npos) {
                // An unknown name leaves its brace as it is, and the scan goes on at the next
                // character: with X=1, "{{X}" becomes "{1". An inserted value is not expanded
                // again.
                auto it = vars.find(line.substr(i + 1, close - i - 1));
                if (it != vars.end()) {
                    out += it->second;
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(line[i]);
    }
    return out;
}

}  // namespace pgp_test
