#include "bridge/agent.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <mutex>

#include "bridge/process.hpp"

namespace pgp26 {

namespace {

// gpg-connect-agent beside the gpg that runs, or on PATH.
std::string connect_agent_program(const GpgHome& home) {
    std::size_t slash = home.program.rfind('/');
    if (slash == std::string::npos) return "gpg-connect-agent";
    std::string beside = home.program.substr(0, slash + 1) + "gpg-connect-agent";
    return access(beside.c_str(), X_OK) == 0 ? beside : "gpg-connect-agent";
}

// The homes whose agent pgp may start, with the agent's socket path, in
// fixed buffers: stop_started_agents runs in a signal handler too.
constexpr std::size_t max_watched = 4;
struct Watched {
    char home[1024];
    char socket[sizeof(sockaddr_un::sun_path)];
    bool was_running;
};
Watched watched[max_watched];
volatile std::sig_atomic_t watched_count = 0;

// Connects to the agent's socket: true when an agent answers there.
bool agent_answers(const char* socket_path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path, sizeof address.sun_path - 1);
    bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return up;
}

// Asks the agent to end (the Assuan command KILLAGENT, as gpgconf --kill
// sends it), then waits until its socket no longer answers.
void kill_agent_at(const char* socket_path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path, sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        char greeting[256];
        // The agent greets with "OK ..." before it takes a command.
        if (read(fd, greeting, sizeof greeting) > 0) {
            const char command[] = "KILLAGENT\n";
            if (write(fd, command, sizeof command - 1) > 0) {
                (void)read(fd, greeting, sizeof greeting);
            }
        }
    }
    close(fd);
    timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < 100 && agent_answers(socket_path); ++i)
        nanosleep(&pause, nullptr);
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
    w.was_running = agent_answers(w.socket);
    watched_count = static_cast<std::sig_atomic_t>(count + 1);
}

void stop_started_agents() {
    std::size_t count = static_cast<std::size_t>(watched_count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!watched[i].was_running && agent_answers(watched[i].socket))
            kill_agent_at(watched[i].socket);
    }
}

void wipe_secret(std::string& secret) {
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = '\0';
    secret.clear();
}

bool empty_agent_cache(const GpgHome& home) {
    // RELOADAGENT makes the agent forget every cached pass phrase (as a
    // SIGHUP would). --no-autostart: an agent that is not running has
    // nothing to forget, and none is started for it.
    ChildRun run;
    run.argv = {connect_agent_program(home),
                "--homedir",
                home.home,
                "--no-autostart",
                "RELOADAGENT",
                "/bye"};
    run.drop_environment = {"PGPPASS", "PGPPASSFD"};
    ChildResult child = run_child(run);
    if (!child.started || child.exit_code != 0) return false;
    if (child.out.find("OK") != std::string::npos) return true;
    return child.err.find("no gpg-agent running") != std::string::npos;
}

GpgResult run_gpg_with_passphrase(const GpgHome& home, GpgCall call,
                                  const std::string& passphrase) {
    if (!empty_agent_cache(home)) {
        GpgResult refused;
        refused.err =
            "pgp: cannot empty gpg-agent's pass phrase cache, so gpg was not run with a pass "
            "phrase\n";
        return refused;
    }
    call.passphrase = passphrase;
    GpgResult result = run_gpg(home, call);
    wipe_secret(*call.passphrase);
    empty_agent_cache(home);
    return result;
}

}  // namespace pgp26
