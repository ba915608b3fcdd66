// scripts/install-deps.sh on a machine that lacks the packages, with
// stand-ins for dpkg-query, id, sudo and apt-get: what it installs, and
// what it tells a user who cannot install.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/contains.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using velkor_test::contains;

// Runs the script in a sandbox and judges it by its exit code, its output and a call log. Each
// test gets a fresh temporary directory whose bin folder is the script's entire PATH, so it finds
// by name only the stubs and linked tools placed there. SetUp fills that folder, a test may add
// further stubs before calling run, and run returns a Result once the script has ended. The stubs
// append their calls to the log, which the tests then read.
struct Result {
    // Stays -1 when the script could not be started or was ended by a signal.
    int exit_code = -1;
    std::string output;  // standard output and error together
};

class InstallDeps : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/velkor-deps-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(bin());
        // Nothing is installed; apt-get and sudo note how they were called.
        stub("dpkg-query", "exit 1");
        stub("id", "echo \"$STUB_UID\"");
        stub("apt-get", "echo \"apt-get $*\" >> \"$STUB_LOG\"");
        // The script gets no system directories in PATH, so the real tools it needs are linked in
        // by name.
        for (const char* tool : {"bash", "grep"}) {
            const std::string found = which(tool);
            ASSERT_FALSE(found.empty()) << tool;
            fs::create_symlink(found, bin() / tool);
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path bin() const { return dir / "bin"; }
    fs::path log() const { return dir / "log"; }
    void stub(const std::string& name, const std::string& body) const {
        // The temporary stream closes at the end of this statement, so the stub is complete before
        // it is made executable.
        std::ofstream(bin() / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(bin() / name, fs::perms::owner_all);
    }
    static std::string which(const std::string& name) {
        for (const char* d : {"/usr/bin", "/bin"})
            if (fs::exists(fs::path(d) / name)) return (fs::path(d) / name).string();
        return {};
    }

    Result run(const std::string& uid, const std::vector<std::string>& args = {}) const {
        std::vector<std::string> all = {std::string(VELKOR_SOURCE_DIR) + "/scripts/install-deps.sh"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // Pointers are taken only once the vector is complete, since growing it could move the
        // strings.
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // This is the whole environment; nothing is inherited from the test process.
        std::vector<std::string> env_text = {"PATH=" + bin().string(), "STUB_UID=" + uid,
                                             "STUB_LOG=" + log().string()};
        std::vector<char*> env;
        for (std::string& e : env_text)
            env.push_back(e.data());
        env.push_back(nullptr);
        const std::string out = (dir / "out").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // A prompt would read end of file here instead of hanging the test.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the opening of standard output, so that both streams share one file and
        // offset.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        Result r;
        const int err = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (err != 0) return r;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.output = e2e::read_file(out);
        return r;
    }

    fs::path dir;
};

TEST_F(InstallDeps, AsRootInstallsWithoutRecommendedPackages) {
    const Result r = run("0", {"test"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string calls = e2e::read_file(log());
    EXPECT_TRUE(contains(calls, "apt-get update")) << calls;
    const auto install = calls.find("apt-get install -y -qq --no-install-recommends g++ ");
    ASSERT_NE(install, std::string::npos) << calls;
    // Searching from the install call onwards keeps an earlier match from counting.
    EXPECT_NE(calls.find(" libgtest-dev ", install), std::string::npos) << calls;
}

TEST_F(InstallDeps, WithPasswordLessSudoInstallsThroughIt) {
    // "sudo -n true" exits 0 unlogged, while "sudo -n apt-get install" drops the -n, logs "sudo"
    // and runs the apt-get stub, which logs the next line.
    stub("sudo", "[ \"$1\" = -n ] && shift; [ \"$1\" = true ] && exit 0; echo sudo >> \"$STUB_LOG\"; exec \"$@\"");
    const Result r = run("1000");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string calls = e2e::read_file(log());
    EXPECT_TRUE(contains(calls, "sudo\napt-get install -y -qq --no-install-recommends "))
        << calls;
}

TEST_F(InstallDeps, WithoutRootOrSudoNamesEveryCommandAFreshMachineNeeds) {
    const Result r = run("1000");
    EXPECT_EQ(r.exit_code, 1);
    // No sudo stub exists here, so only the apt-get stub could have created the log.
    EXPECT_FALSE(fs::exists(log())) << "nothing may be installed";
    EXPECT_TRUE(contains(r.output, "apt-get update")) << r.output;
    EXPECT_TRUE(contains(r.output, "apt-get install --no-install-recommends g++ cmake"))
        << r.output;
}

}  // namespace
