/*
 * Generates a set of keys with the real gpg, keeps it under the system's temporary directory, and
 * gives every test its own copy to run pgp and gpg on. The children inherit PGPPATH and the
 * current directory from the test process, so SetUp must have run before any helper that starts
 * pgp or names a file. The helpers that look from outside go through gpg, the file system or
 * /proc, not through pgp's own messages.
 */
#include "message_homes.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bridge/process.hpp"

namespace fs = std::filesystem;

namespace pgp26::testing {

namespace {

// Bump when the set of keys changes, so that an older cache is not used.
constexpr const char* keys_version = "keys-v1";

// Options only: callers append the gpg command and its arguments. The keyring is named outright
// because gpg would otherwise open its own default ring instead of the pubring.pgp that pgp uses.
// With these trust numbers one fully trusted signature, or two marginal ones, make a key valid.
std::vector<std::string> gpg_prefix(const std::string& home) {
    return {"gpg",
            "--homedir",
            home,
            "--no-default-keyring",
            "--keyring",
            "gnupg-ring:" + home + "/pubring.pgp",
            "--trust-model",
            "pgp",
            "--marginals-needed",
            "2",
            "--completes-needed",
            "1",
            "--max-cert-depth",
            "4",
            "--batch"};
}

// Empty input adds no entry for descriptor 0, so a caller cannot tell run_child to feed an empty
// text.
ChildResult run(std::vector<std::string> argv, const std::string& input = "") {
    ChildRun r;
    r.argv = std::move(argv);
    if (!input.empty()) r.inputs.push_back({0, input});
    return run_child(r);
}

// Turns a failed setup step into an exception carrying gpg's error text, so that no test runs on
// half a set of keys. A child that did not start counts as failed whatever its exit code says.
void must(const ChildResult& result, const std::string& what) {
    if (!result.started || result.exit_code != 0) {
        throw std::runtime_error(what + " failed: " + result.err);
    }
}

// The result is dropped on purpose: a home with no agent running is no error here.
void kill_agent(const std::string& home) {
    run({"gpgconf", "--homedir", home, "--kill", "gpg-agent"});
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The revocation certificate gpg made at generation, without the colons
// that keep it from being imported by mistake.
std::string revocation_of(const std::string& home, const std::string& fingerprint) {
    std::string text = read_text(home + "/openpgp-revocs.d/" + fingerprint + ".rev");
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // One colon at most is taken from a line, so ":-----BEGIN" becomes "-----BEGIN" and the
        // armor can be imported again.
        if (!line.empty() && line[0] == ':') line.erase(0, 1);
        out += line + "\n";
    }
    return out;
}

std::string fingerprint_of(const std::string& home, const std::string& who) {
    std::vector<std::string> argv = gpg_prefix(home);
    argv.insert(argv.end(), {"--with-colons", "--fingerprint", who});
    ChildResult r = run(argv);
    // gpg's exit code is not looked at, because a failed listing has no such line and throws just
    // below. The first match belongs to the primary key, as its record comes before those of the
    // subkeys.
    std::size_t at = r.out.find("\nfpr:");
    if (at == std::string::npos) throw std::runtime_error("no fingerprint for " + who);
    std::size_t start = at + 1;
    std::size_t end = r.out.find('\n', start);
    std::string line = r.out.substr(start, end - start);
    // fpr:::::::::FPR:
    std::size_t last = line.rfind(':', line.size() - 2);
    // The search for the colon starts one before the closing one. For "fpr:::::::::ABCD:" the size
    // is 17 and last is 11, so 4 characters from position 12 are returned: "ABCD".
    return line.substr(last + 1, line.size() - last - 2);
}

// Carol and Dave are generated in a second home and only their public keys are imported, so the
// finished home has no secret key for them and messages to them cannot be read there.
void make_keys(const std::string& home) {
    std::string others = home + ".others";
    fs::create_directories(home);
    fs::create_directories(others);
    fs::permissions(home, fs::perms::owner_all);
    fs::permissions(others, fs::perms::owner_all);
    auto g = gpg_prefix(home);
    auto o = gpg_prefix(others);
    // The base is taken by value, so g and o stay as they are and serve for several commands.
    auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    must(run(with(g, {"--passphrase", "", "--quick-generate-key", "Alice Owner <alice@example.org>",
                      "future-default", "default", "never"})),
         "alice");
    // Loopback mode lets gpg take the pass phrase from the command line; otherwise the agent would
    // open a pinentry, which nobody answers here.
    must(run(with(g, {"--pinentry-mode", "loopback", "--passphrase", bob_passphrase,
                      "--quick-generate-key", "Bob Locked <bob@example.org>", "future-default",
                      "default", "never"})),
         "bob");
    must(run(with(o, {"--passphrase", "", "--quick-generate-key",
                      "Carol Stranger <carol@example.net>", "future-default", "default", "never"})),
         "carol");
    must(run(with(o, {"--passphrase", "", "--quick-generate-key", "Dave Revoked <dave@example.net>",
                      "future-default", "default", "never"})),
         "dave");
    // The revocation must be imported before the export below, so that it travels with Dave's key
    // into the home.
    must(run(with(o, {"--import"}), revocation_of(others, fingerprint_of(others, "dave"))),
         "revoke dave");
    ChildResult exported = run(with(o, {"--armor", "--export"}));
    must(exported, "export");
    must(run(with(g, {"--import"}), exported.out), "import");
    // Written after all the keys are in place, because shared_keys takes this file as the sign of
    // a finished home.
    std::ofstream(home + "/config.txt") << "MyName = \"Alice Owner\"\n";
    // The agents were started for these directories, and one is about to be renamed by the caller
    // and the other deleted, so both are ended first.
    kill_agent(home);
    kill_agent(others);
    fs::remove_all(others);
}

// The keys, made once per machine and build of the tests.
std::string shared_keys() {
    std::string base = fs::temp_directory_path().string() + "/pgp-message-tests-" +
                       std::to_string(getuid()) + "-" + keys_version;
    std::string done = base + "/home";
    // Checked without the lock, which is enough because a home gets this name only when it is
    // complete.
    if (fs::exists(done + "/config.txt")) return done;
    fs::create_directories(base);
    int lock = open((base + "/lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // Test processes can start side by side; the lock lets one of them build while the others wait
    // here.
    flock(lock, LOCK_EX);
    // Asked again under the lock, since another process may have finished the keys during the
    // wait.
    if (!fs::exists(done + "/config.txt")) {
        std::string building = base + "/building";
        // A build that was interrupted leaves its directories behind, and gpg would add to the old
        // keys in them.
        fs::remove_all(building);
        fs::remove_all(building + ".others");
        make_keys(building);
        // The rename makes the whole home appear in one step, which the check without the lock
        // relies on.
        fs::rename(building, done);
    }
    flock(lock, LOCK_UN);
    close(lock);
    return done;
}

// A copy of a home without gpg-agent's sockets.
void copy_home(const fs::path& from, const fs::path& to) {
    // The target must be a fresh directory, because copy_file throws when a file is already there.
    // Subdirectories, such as the one with the secret keys, are copied by recursion and get
    // owner-only permissions too.
    fs::create_directories(to);
    fs::permissions(to, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("S.", 0) == 0 || entry.is_socket()) continue;
        if (entry.is_directory()) {
            copy_home(entry.path(), to / name);
        } else if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), to / name);
        }
    }
}

// Changes the environment of the test process itself, from which the next child inherits it.
void set_environment(const std::map<std::string, std::string>& env) {
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
}

void clear_environment(const std::map<std::string, std::string>& env) {
    for (const auto& entry : env)
        unsetenv(entry.first.c_str());
}

}  // namespace

void MessageTest::SetUp() {
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char pattern[] = "/tmp/pgp-msg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    home_ = root_ + "/home";
    dir_ = root_ + "/work";
    copy_home(shared_keys(), home_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path().string();
    // From here on a plain name in pgp's arguments and path() with that name mean the same file.
    fs::current_path(dir_);
    setenv("PGPPATH", home_.c_str(), 1);
    // Settings of the person running the tests must not supply a pass phrase or start a pager.
    unsetenv("PGPPASS");
    unsetenv("PGPPASSFD");
    unsetenv("PAGER");
}

// The agent is stopped while its home still exists, and the current directory is left before the
// tree that holds it is deleted.
void MessageTest::TearDown() {
    kill_agent(home_);
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
}

PgpRun MessageTest::pgp(const std::vector<std::string>& args, const std::string& input,
                        const std::map<std::string, std::string>& env) {
    ChildRun r;
    r.argv = {PGP_BINARY};
    r.argv.insert(r.argv.end(), args.begin(), args.end());
    if (!input.empty()) r.inputs.push_back({0, input});
    // The variables are set only around this run, so a PGPPASS given for one command does not
    // answer for the next.
    set_environment(env);
    ChildResult child = run_child(r);
    clear_environment(env);
    return {child.exit_code, child.out, child.err};
}

PgpRun MessageTest::pgp_prepared(const std::vector<std::string>& args,
                                 const std::function<void()>& prepare, unsigned seconds) {
    // Output goes to files instead of pipes, so the parent can simply wait without having to drain
    // anything. Both files are deleted before returning, and tests that list the directory do not
    // meet them.
    std::string out = path(".out"), err = path(".err");
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        // A new session has no controlling terminal, so pgp cannot ask its questions on the one
        // the tests run from.
        setsid();
        // A pending alarm survives execv, so the limit covers pgp itself as well as prepare.
        alarm(seconds);
        // Runs after the redirections, so it may replace any of the three descriptors.
        prepare();
        std::vector<std::string> argv = {PGP_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        // Reached only when execv fails. _exit keeps the forked copy of the test program from
        // running exit handlers or flushing buffers it shares with the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    PgpRun r;
    // A death by signal is reported as a shell does it: SIGALRM, number 14, gives 142.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(".out").value_or("");
    r.err = read_file(".err").value_or("");
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// Counts the ENC_TO status lines, one for each key the message is encrypted to. With --list-only
// nothing is decrypted, so it works for Carol's messages too. A file gpg cannot read counts as 0.
int MessageTest::recipients_of(const std::string& name) {
    PgpRun r = gpg({"--status-fd", "1", "--list-only", "--decrypt", path(name)});
    int count = 0;
    for (std::size_t at = r.out.find("ENC_TO"); at != std::string::npos;
         at = r.out.find("ENC_TO", at + 1))
        ++count;
    return count;
}

PgpRun MessageTest::gpg(const std::vector<std::string>& args) {
    std::vector<std::string> argv = gpg_prefix(home_);
    argv.insert(argv.end(), args.begin(), args.end());
    ChildResult child = run(argv);
    return {child.exit_code, child.out, child.err};
}

void MessageTest::write_file(const std::string& name, const std::string& data) const {
    // The temporary stream is closed at the end of the statement, so the data is complete before a
    // child opens the file.
    std::ofstream(path(name), std::ios::binary) << data;
}

std::optional<std::string> MessageTest::read_file(const std::string& name) const {
    // Keeps a missing file apart from an empty one, which gives an empty string.
    if (!exists(name)) return std::nullopt;
    return read_text(path(name));
}

bool MessageTest::exists(const std::string& name) const {
    // The link itself is looked at, so a symbolic link whose target is gone still exists here.
    return fs::exists(fs::symlink_status(path(name)));
}

std::vector<std::string> MessageTest::leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir())) {
        std::string name = entry.path().filename().string();
        if (name.rfind(".pgp-tmp", 0) == 0) names.push_back(name);
    }
    return names;
}

int MessageTest::daemons() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string cmdline = text.str();
        // The arguments in cmdline are each ended by a zero byte. Turned into spaces, they leave
        // one after the last argument too, so the search for the home plus a space finds it
        // anywhere in the line and does not match a longer path that begins the same.
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
        bool daemon = contains(cmdline, "gpg-agent") || contains(cmdline, "dirmngr") ||
                      contains(cmdline, "scdaemon") || contains(cmdline, "keyboxd");
        if (daemon && contains(cmdline, home() + " ")) ++count;
    }
    return count;
}

int MessageTest::daemons_after_a_moment() const {
    // Polls for up to 60 times 50 ms, about three seconds, and stops early once the count is 0.
    for (int i = 0; i < 60 && daemons() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return daemons();
}

pid_t MessageTest::pgp_child(pid_t parent) {
    if (parent < 0) parent = getpid();
    pid_t found = -1;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        // The link of another user's process cannot be read; the error code then yields an empty
        // path, which does not match, instead of an exception.
        if (fs::read_symlink(entry.path() / "exe", error) != fs::path(PGP_BINARY)) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string stat_line;
        std::getline(stat, stat_line);
        // "pid (name) state ppid ..."
        std::istringstream rest(stat_line.substr(stat_line.rfind(')') + 2));
        // Reading begins after the last parenthesis because a process name may hold spaces or
        // parentheses itself. From "4321 (pgp) S 4300" the state is S and the parent 4300.
        char state = 0;
        long pid_of_parent = 0;
        rest >> state >> pid_of_parent;
        if (pid_of_parent == parent) found = static_cast<pid_t>(std::stol(pid));
    }
    return found;
}

// Starts nothing: the caller hands the options to a PtySession. Unlike pgp(), it leaves the
// environment of the test process alone and passes env along in the options.
velkor_test::PtyOptions pgp_terminal(const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& env) {
    velkor_test::PtyOptions options;
    options.argv = {PGP_BINARY};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    for (const auto& [name, value] : env)
        options.environment.emplace_back(name, value);
    return options;
}

}  // namespace pgp26::testing
