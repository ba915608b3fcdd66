// However pgp ends, it leaves nothing behind: no scratch folder, no core
// file that could hold a pass phrase, no gpg-agent it started, and no
// terminal without echo when the program that ran it is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "message_homes.hpp"
#include "pgp2_home.hpp"

namespace pgp26::testing {
namespace {

namespace fs = std::filesystem;

const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

// Every entry below a folder, with the files among them that others may read.
struct Folder {
    std::vector<std::string> entries;
    std::vector<std::string> open_to_others;
};

Folder look_into(const std::string& folder) {
    Folder found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        found.entries.push_back(entry.path().string());
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_mode & 077) != 0) {
            found.open_to_others.push_back(entry.path().string());
        }
    }
    return found;
}

bool ended(pid_t pid) {
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

bool ends_within(pid_t pid, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string limits_line(pid_t pid, const std::string& name) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.rfind(name, 0) == 0) return line;
    return {};
}

class Endings : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", letter);
    }
};

// A signer's pass phrase on a PGP 2.x ring: gpg1 works on copies of the
// rings in a scratch folder in TMPDIR while pgp asks for it.
TEST_F(Endings, AnInterruptLeavesNoScratchFolder) {
    pgp_test::TempDir dir;
    std::string pgp2_home = pgp_test::pgp2_home_copy(dir);
    std::string tmp = dir / "tmp";
    fs::create_directory(tmp);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        PtySession t(pgp_terminal({"-ks", "jf@example.com", "-u", "Maren"},
                                  {{"PGPPATH", pgp2_home}, {"TMPDIR", tmp}}));
        ASSERT_TRUE(t.expect("(y/N)? ")) << t.output();
        t.type_line("y");
        ASSERT_TRUE(t.expect("Enter pass phrase: ")) << t.output();
        Folder during = look_into(tmp);
        EXPECT_FALSE(during.entries.empty());
        EXPECT_TRUE(during.open_to_others.empty()) << during.open_to_others.front();
        if (signal == SIGINT) {
            t.type("\003");
        } else {
            kill(pgp_child(), signal);
        }
        EXPECT_EQ(t.wait_exit(), 6) << t.output();
        Folder after = look_into(tmp);
        EXPECT_TRUE(after.entries.empty()) << after.entries.front();
    }
}

// pgp dies at the pass-phrase prompt: of a signal it cannot survive, or of
// one nothing can catch. The agent its gpg started goes with it, and no
// core file is written, though the user allows them.
TEST_F(Endings, ADeathAtThePromptLeavesNoAgentAndNoCore) {
    rlimit before{};
    getrlimit(RLIMIT_CORE, &before);
    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_CORE, &unlimited);
    for (int signal : {SIGSEGV, SIGQUIT, SIGKILL}) {
        SCOPED_TRACE(signal);
        PtySession t(pgp_terminal({"-s", "-u", "bob", "letter.txt"}, {}));
        ASSERT_TRUE(t.expect("Enter pass phrase: ")) << t.output();
        ASSERT_GT(daemons(), 0);
        pid_t pid = pgp_child();
        EXPECT_TRUE(contains(limits_line(pid, "Max core file size"), " 0 "))
            << limits_line(pid, "Max core file size");
        kill(pid, signal);
        int code = t.wait_exit();
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own handler reports a SIGSEGV and exits with 1.
        if (signal == SIGSEGV && code == 1) code = 128 + signal;
#endif
        EXPECT_EQ(code, 128 + signal) << t.output();
        EXPECT_EQ(daemons_after_a_moment(), 0);
    }
    setrlimit(RLIMIT_CORE, &before);
    for (const auto& entry : fs::directory_iterator(dir()))
        EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u) << entry.path();
}

// A file size limit makes the signed output fail to be written: a failed
// write in PGP's words, not a death by SIGXFSZ, and the agent ends. (The
// limit holds for pgp's messages too: they stay far below it.)
TEST_F(Endings, AFileSizeLimitIsAFailedWrite) {
    std::string noise;
    for (unsigned value = 1; noise.size() < 20000; value = value * 1103515245u + 12345u)
        noise.push_back(static_cast<char>(value >> 16));
    write_file("noise.bin", noise);
    PgpRun r = pgp_prepared({"-s", "-u", "bob", "noise.bin"}, [] {
        setenv("PGPPASS", bob_passphrase, 1);
        rlimit limit{8000, 8000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_LT(r.exit_code, 128) << r.out << r.err;
    EXPECT_NE(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, "File write error.")) << r.out << r.err;
    EXPECT_FALSE(exists("noise.bin.pgp"));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(daemons_after_a_moment(), 0);
}

// The program that ran pgp (as Velkor does) is killed while pgp asks for a
// pass phrase: pgp ends, gives the terminal its echo back, and its agent
// ends. A session leader of the terminal stays, as a login shell would, so
// that the terminal does not hang up.
TEST_F(Endings, PgpEndsWhenTheProgramThatRanItIsGone) {
    int master = -1;
    std::string pgp_binary = PGP_BINARY;
    std::vector<std::string> words = {pgp_binary, "-s", "-u", "bob", "letter.txt"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t leader = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(leader, 0);
    if (leader == 0) {
        pid_t parent = fork();
        if (parent == 0) {
            pid_t child = fork();
            if (child == 0) {
                execv(argv[0], argv.data());
                _exit(127);
            }
            int status = 0;
            waitpid(child, &status, 0);
            _exit(0);
        }
        int status = 0;
        waitpid(parent, &status, 0);
        sleep(60);
        _exit(0);
    }
    // Reads what pgp writes until it asks for the pass phrase.
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    fcntl(master, F_SETFL, O_NONBLOCK);
    while (!contains(seen, "Enter pass phrase: ") && std::chrono::steady_clock::now() < deadline) {
        char buffer[512];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            seen.append(buffer, static_cast<std::size_t>(n));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(contains(seen, "Enter pass phrase: ")) << seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    termios modes{};
    tcgetattr(master, &modes);
    EXPECT_EQ(modes.c_lflag & ECHO, 0u);
    pid_t pgp = -1;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        if (fs::read_symlink(entry.path() / "exe", error) == fs::path(pgp_binary)) {
            pid_t candidate = static_cast<pid_t>(std::stol(entry.path().filename().string()));
            if (getsid(candidate) == leader) pgp = candidate;
        }
    }
    ASSERT_GT(pgp, 0);
    std::ifstream stat("/proc/" + std::to_string(pgp) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    ASSERT_GT(parent, 1);
    kill(parent, SIGKILL);
    EXPECT_TRUE(ends_within(pgp, std::chrono::seconds(10)));
    tcgetattr(master, &modes);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_EQ(daemons_after_a_moment(), 0);
    if (!ended(pgp)) kill(pgp, SIGKILL);
    kill(leader, SIGKILL);
    waitpid(leader, nullptr, 0);
    close(master);
}

}  // namespace
}  // namespace pgp26::testing
