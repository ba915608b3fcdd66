// The README's run command itself, in a real terminal: `make run` from the
// repository shows the title screen and the main menu, Quit ends it with
// exit code 0 and the terminal is given back. Once with the demo home (no
// PGPPATH), once with a PGPPATH of the user's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

// `make run` as the README gives it, in the source folder. A test built
// elsewhere than build/ names its own build folder, which make then builds
// (nothing to do) and runs.
std::vector<std::string> make_run() {
    std::vector<std::string> command = {"env", "-u", "PGPPATH", "make", "-C", VELKOR_SOURCE_DIR,
                                        "run"};
    const fs::path build = fs::weakly_canonical(VELKOR_BINARY_DIR);
    if (build != fs::weakly_canonical(fs::path(VELKOR_SOURCE_DIR) / "build"))
        command.push_back("BUILD=" + build.string());
    return command;
}

bool shows_anywhere(TmuxTerminal& t, const std::string& text, int timeout_ms) {
    return t.wait_for(
        [&](const e2e::Screen& s) { return s.text().find(text) != std::string::npos; },
        timeout_ms);
}

void run_to_menu_and_quit(TmuxTerminal& t, const e2e::StartOptions& options) {
#ifdef VELKOR_SANITIZED
    GTEST_SKIP() << "make run builds and runs the plain build, not this one";
#endif
    ASSERT_TRUE(t.start(options));
    // make checks the packages and the build first.
    ASSERT_TRUE(t.wait_for_text(17, "Velkor v 3.2a", 120000)) << t.capture().text();
    ASSERT_TRUE(t.wait_for_text(6, "-=  V E L K O R  =-")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 60000)) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(10000), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
    // Back on the normal screen, where make's own lines stand.
    EXPECT_TRUE(shows_anywhere(t, "velkor e2e: the screen before the program", 5000))
        << t.capture().text();
}

TEST(MakeRun, ShowsVelkorWithTheDemoHome) {
    TmuxTerminal t;
    run_to_menu_and_quit(t, {make_run(), {}});
    // The agent that gpg started for the demo home.
    e2e::run({"gpgconf", "--homedir", std::string(VELKOR_SOURCE_DIR) + "/demo-home", "--kill",
              "all"});
}

TEST(MakeRun, ShowsVelkorWithTheUsersOwnPgppath) {
    TmuxTerminal t;
    const fs::path home = t.dir() / "my pgp";
    fs::create_directories(home);
    std::ofstream(home / "pubring.pgp").flush();
    std::vector<std::string> command = make_run();
    command.insert(command.begin() + 3, "PGPPATH=" + home.string());
    run_to_menu_and_quit(t, {command, {}});
    EXPECT_FALSE(fs::exists(home / "OUTPUT.1"));
    e2e::run({"gpgconf", "--homedir", home.string(), "--kill", "all"});
}

}  // namespace
