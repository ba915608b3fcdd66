#include "bridge/agent_lifetime.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include "bridge/process.hpp"

namespace pgp26 {

namespace {

// The homes whose agent pgp may start, with the agent's socket path and the
// agent that ran there before pgp's first gpg run, in fixed buffers:
// stop_started_agents runs in a signal handler too.
constexpr std::size_t max_watched = 4;
struct Watched {
    char home[1024];
    char socket[sizeof(sockaddr_un::sun_path)];
    long pid_before;  // -1: none served; 0: one served that did not tell its process ID
    int guard_fd;     // the pipe to the home's guard process, or -1
};
Watched watched[max_watched];
volatile std::sig_atomic_t watched_count = 0;

int connected_socket(const char* socket_path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path, sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Connects to the agent's socket: true when an agent is there.
bool agent_answers(const char* socket_path) {
    int fd = connected_socket(socket_path);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// True when the process has ended (also when it waits as a zombie for a
// parent that does not reap it). Async-signal-safe.
bool process_gone(long pid) {
    if (kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
    char path[64] = "/proc/";
    char digits[24];
    int count = 0;
    for (long rest = pid; rest > 0 && count < 20; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    std::size_t at = 6;
    while (count > 0)
        path[at++] = digits[--count];
    std::memcpy(path + at, "/stat", 6);
    int stat_fd = open(path, O_RDONLY | O_CLOEXEC);
    if (stat_fd < 0) return true;
    char text[256];
    ssize_t n = read(stat_fd, text, sizeof text - 1);
    close(stat_fd);
    if (n <= 0) return true;
    // "pid (name) state ...": the state follows the last ')'.
    for (ssize_t i = n - 1; i > 0; --i) {
        if (text[i] == ')') return i + 2 < n && (text[i + 2] == 'Z' || text[i + 2] == 'X');
    }
    return false;
}

// Reads an Assuan reply up to and with its closing "OK ..." or "ERR ..."
// line; the bytes read (at most size - 1, NUL-terminated), or -1.
ssize_t read_reply(int fd, char* buffer, std::size_t size) {
    std::size_t used = 0;
    for (;;) {
        ssize_t n = read(fd, buffer + used, size - 1 - used);
        if (n <= 0) return -1;
        used += static_cast<std::size_t>(n);
        buffer[used] = '\0';
        if (used == 0 || buffer[used - 1] != '\n') {
            if (used >= size - 1) return static_cast<ssize_t>(used);
            continue;
        }
        // The last complete line decides.
        std::size_t start = used - 1;
        while (start > 0 && buffer[start - 1] != '\n')
            --start;
        const char* last = buffer + start;
        if (std::strncmp(last, "OK", 2) == 0 || std::strncmp(last, "ERR", 3) == 0)
            return static_cast<ssize_t>(used);
        if (used >= size - 1) return static_cast<ssize_t>(used);
    }
}

// A conversation with the agent on the socket, its greeting read; -1 when
// no agent greets there. An agent that is ending may take the connection
// and never serve it: a time limit on every reply keeps pgp from waiting
// for it.
int open_agent(const char* socket_path) {
    int fd = connected_socket(socket_path);
    if (fd < 0) return -1;
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char reply[512];
    if (read_reply(fd, reply, sizeof reply) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The agent's process ID ("GETINFO pid" gives "D <pid>" and "OK"); 0 when
// it answers without it, -1 when it does not answer (it is ending).
long agent_pid(int fd) {
    const char ask[] = "GETINFO pid\n";
    char reply[512];
    if (write(fd, ask, sizeof ask - 1) <= 0) return -1;
    ssize_t n = read_reply(fd, reply, sizeof reply);
    if (n < 0) return -1;
    long pid = 0;
    if (n > 2 && reply[0] == 'D' && reply[1] == ' ') {
        for (ssize_t i = 2; i < n && reply[i] >= '0' && reply[i] <= '9'; ++i)
            pid = pid * 10 + (reply[i] - '0');
    }
    return pid;
}

// Asks the agent to end (the Assuan command KILLAGENT, as gpgconf --kill
// sends it) and closes the conversation, then waits until its process is
// gone: an agent that is still ending when the next gpg starts a new one
// would remove the new one's socket as it goes.
void end_agent(int fd, long pid, const char* socket_path) {
    const char command[] = "KILLAGENT\n";
    char reply[512];
    // KILLAGENT is answered before the agent ends.
    if (write(fd, command, sizeof command - 1) > 0) (void)read_reply(fd, reply, sizeof reply);
    close(fd);
    timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < 300; ++i) {
        bool gone = pid > 0 ? process_gone(pid) : !agent_answers(socket_path);
        if (gone) break;
        nanosleep(&pause, nullptr);
    }
}

// Where gpg puts the agent's socket for a home: in the home itself, unless
// the system has a per-user runtime directory (/run/user/UID), where gpg
// makes a folder named after the home; gpgconf tells that name.
std::string agent_socket(const std::string& home) {
    std::string runtime = "/run/user/" + std::to_string(getuid());
    struct stat st {};
    if (stat(runtime.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return home + "/S.gpg-agent";
    ChildRun run;
    run.argv = {"gpgconf", "--homedir", home, "--list-dirs", "agent-socket"};
    ChildResult child = run_child(run);
    std::string path = child.out.substr(0, child.out.find('\n'));
    return child.exit_code == 0 && !path.empty() ? path : home + "/S.gpg-agent";
}

// Ends the agent that runs on the home now unless it is the one that ran
// there before pgp's first gpg run. Async-signal-safe.
void stop_agent_of(const Watched& w) {
    int fd = open_agent(w.socket);
    if (fd < 0) return;
    long pid = agent_pid(fd);
    // The agent that ran before is left alone. Another process than that
    // one was started by this run's gpg after the first one had ended
    // (another program may end it meanwhile: gpgconf --kill returns
    // before the agent is gone).
    bool started_here = w.pid_before < 0 || (w.pid_before > 0 && pid > 0 && pid != w.pid_before);
    if (started_here) {
        end_agent(fd, pid, w.socket);
    } else {
        close(fd);
    }
}

// The guard: a small process that waits until pgp has gone. When pgp ends
// as it should, it has ended its agent and says so first; when it was
// killed (SIGKILL) or died, the guard ends the agent in its place, at once
// and once more a moment later (a gpg of pgp's may still have been
// starting one). It holds no descriptor of pgp's but the pipe, no
// terminal, and ignores the signals of the terminal and of pgp's group.
void guard(const Watched& w, int from_pgp) {
    setsid();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;
        std::signal(signal, SIG_DFL);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
        std::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int null_fd = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd)
        dup2(null_fd, fd);
    dup2(from_pgp, 3);
    close_range(4, ~0U, 0);
    char said = 0;
    ssize_t n;
    while ((n = read(3, &said, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1) {
        stop_agent_of(w);
        timespec moment{0, 500 * 1000 * 1000};
        nanosleep(&moment, nullptr);
        stop_agent_of(w);
    }
    _exit(0);
}

void start_guard(Watched& w) {
    w.guard_fd = -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_t pid = fork();
    if (pid == 0) guard(w, fds[0]);
    close(fds[0]);
    if (pid < 0) {
        close(fds[1]);
        return;
    }
    w.guard_fd = fds[1];
}

}  // namespace

void watch_agent(const std::string& home) {
    // gpg may run in several threads at once (-kc); the signal handler reads
    // only entries that are complete before the count grows.
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    std::size_t count = static_cast<std::size_t>(watched_count);
    for (std::size_t i = 0; i < count; ++i) {
        if (home == watched[i].home) return;
    }
    std::string socket_path = agent_socket(home);
    if (count >= max_watched || home.size() >= sizeof watched[0].home ||
        socket_path.size() >= sizeof watched[0].socket) {
        return;
    }
    Watched& w = watched[count];
    std::memcpy(w.home, home.c_str(), home.size() + 1);
    std::memcpy(w.socket, socket_path.c_str(), socket_path.size() + 1);
    int fd = open_agent(w.socket);
    w.pid_before = fd < 0 ? -1 : agent_pid(fd);
    if (fd >= 0) close(fd);
    start_guard(w);
    watched_count = static_cast<std::sig_atomic_t>(count + 1);
}

int reload_agent(const std::string& home) {
    std::string socket_path;
    std::size_t count = static_cast<std::size_t>(watched_count);
    for (std::size_t i = 0; i < count && socket_path.empty(); ++i)
        if (home == watched[i].home) socket_path = watched[i].socket;
    if (socket_path.empty()) socket_path = agent_socket(home);
    int fd = open_agent(socket_path.c_str());
    if (fd < 0) return 0;
    const char command[] = "RELOADAGENT\n";
    char reply[512];
    bool ok = write(fd, command, sizeof command - 1) > 0 &&
              read_reply(fd, reply, sizeof reply) >= 2 && std::strncmp(reply, "OK", 2) == 0;
    close(fd);
    return ok ? 1 : -1;
}

void stop_started_agents() {
    std::size_t count = static_cast<std::size_t>(watched_count);
    for (std::size_t i = 0; i < count; ++i) {
        stop_agent_of(watched[i]);
        // The guard's work is done: it ends without looking.
        if (watched[i].guard_fd >= 0) {
            char done = 'd';
            // Best effort: a guard that is already gone needs no word.
            if (write(watched[i].guard_fd, &done, 1) < 0) {
            }
            close(watched[i].guard_fd);
            watched[i].guard_fd = -1;
        }
    }
}

}  // namespace pgp26
