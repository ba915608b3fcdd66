// Velkor and the PGP it runs, under signals and job control, in a real
// terminal: ending Velkor (SIGTERM, SIGHUP) while PGP asks for a pass
// phrase or lists the ring ends PGP's whole process group and wipes the
// listing before the terminal is given back; `kill -TSTP` at the menu and
// Ctrl-Z while PGP runs stop as a shell expects, and `fg` takes the terminal
// again (Velkor's screen, or PGP's own modes). The stops run under an
// interactive bash, which does the job control.
//
// PGP is a small script here: it writes its process id, then either prints
// a listing (or hangs while it lists, with HANG_LISTING set), or asks for a
// pass phrase and writes the line it read.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

class JobControl : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(dir() / "bin");
        fs::create_directories(dir() / "messages");
        write(home() / "pubring.pgp", "");
        write(home() / "config.txt",
              "velkormessagedir = \"" + (dir() / "messages").string() + "/\"\n");
        write(dir() / "messages" / "a.txt", "taxes\n");
        write(dir() / "listing",
              "\nKey ring: 'pubring.pgp'\nType Bits/KeyID    Date       User ID\n"
              "pub  1024/5A3C19E7 1995/03/14 Anna <a@example.org>\n");
        const std::string d = dir().string();
        write(dir() / "bin" / "pgp",
              "#!/bin/sh\n"
              "echo $$ > '" + d + "/pgp.pid'\n"
              "case \"$1\" in\n"
              "  -k*) if [ -n \"$HANG_LISTING\" ]; then echo 'Key ring:'; exec sleep 600; fi\n"
              "       cat '" + d + "/listing'; exit 0;;\n"
              "esac\n"
              "printf 'Enter pass phrase: '\n"
              "read line\n"
              "echo \"$line\" > '" + d + "/pgp.input'\n");
        fs::permissions(dir() / "bin" / "pgp", fs::perms::owner_all);
    }

    fs::path dir() const { return t.dir(); }
    fs::path home() const { return t.dir() / "home"; }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::pair<std::string, std::string>> env(bool hang_listing = false) const {
        std::vector<std::pair<std::string, std::string>> e = {
            {"PGPPATH", home().string()},
            {"PATH", (dir() / "bin").string() + ":/usr/bin:/bin"},
            {"PS1", "$ "}};
        if (hang_listing) e.emplace_back("HANG_LISTING", "1");
        return e;
    }

    bool shows(const std::string& text, int timeout_ms = 5000) {
        return t.wait_for(
            [&](const e2e::Screen& s) { return s.text().find(text) != std::string::npos; },
            timeout_ms);
    }
    static int pid_in(const fs::path& file) {
        return std::atoi(e2e::read_file(file).c_str());
    }
    // True once the process is gone (it may be a zombie for a moment,
    // until init reaps it).
    static bool ends(int pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
            const std::string stat = e2e::read_file("/proc/" + std::to_string(pid) + "/stat");
            const auto close = stat.rfind(')');
            if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool wait_for_file(const fs::path& file) {
        return t.wait_for([&](const e2e::Screen&) { return fs::exists(file); });
    }

    // Velkor from the title screen to the main menu.
    void to_main_menu() {
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    }
    // Item 3 on the one file: PGP asks for the pass phrase.
    void to_pass_phrase() {
        fs::remove(dir() / "pgp.pid");
        t.send_keys({"3"});
        ASSERT_TRUE(t.wait_for_text(3, " Choose a File to Encrypt ")) << t.capture().text();
        t.send_keys({"M-o"});
        ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
        ASSERT_TRUE(wait_for_file(dir() / "pgp.pid"));
    }
    // Under bash: Velkor started by a command line that notes its pid, or
    // (under_a_script) by a shell script that waits for it, in the same
    // job, as make does for `make run`.
    void start_velkor_in_bash(bool under_a_script = false) {
        ASSERT_TRUE(t.start({{"bash", "--norc", "--noprofile", "-i"}, env()}));
        ASSERT_TRUE(shows("$ ")) << t.capture().text();
        const std::string velkor = e2e::build_path("src/velkor");
        if (under_a_script) {
            t.send_text("sh -c '" + velkor + "; exit $?'\n");
        } else {
            t.send_text("sh -c 'echo $$ > " + (dir() / "velkor.pid").string() + "; exec " +
                        velkor + "'\n");
        }
    }
    void quit_and_exit_bash() {
        t.send_keys({"5"});
        ASSERT_TRUE(shows("$ ")) << t.capture().text();
        t.send_text("echo \"velkor ended with $?\"\n");
        EXPECT_TRUE(shows("velkor ended with 0")) << t.capture().text();
        t.send_text("exit\n");
        EXPECT_EQ(t.exit_code(), 0);
        EXPECT_EQ(t.stty_after(), t.stty_before());
    }

    TmuxTerminal t;
};

struct EndSignal {
    int signal;
    const char* name;
    friend void PrintTo(const EndSignal& s, std::ostream* os) { *os << "SIG" << s.name; }
};

class EndingVelkor : public JobControl, public ::testing::WithParamInterface<EndSignal> {
  protected:
    void expect_ended_and_given_back() {
        EXPECT_EQ(t.exit_code(), 128 + GetParam().signal);
        EXPECT_EQ(t.stty_after(), t.stty_before());
        EXPECT_EQ(t.capture().text(), t.screen_before().text());
        EXPECT_EQ(t.pane_format("#{alternate_on} #{mouse_any_flag}"), "0 0");
    }
};

// PGP must not go on reading what the user types at the shell.
TEST_P(EndingVelkor, WhilePgpAsksForAPassPhraseEndsPgpToo) {
    ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")}, env()}));
    to_main_menu();
    to_pass_phrase();
    const int pgp = pid_in(dir() / "pgp.pid");
    ASSERT_TRUE(t.kill(GetParam().signal));
    expect_ended_and_given_back();
    EXPECT_TRUE(ends(pgp)) << "PGP still runs";
    t.send_text("my secret\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(dir() / "pgp.input"));
}

TEST_P(EndingVelkor, WhilePgpListsEndsPgpAndWipesTheListing) {
    ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")}, env(true)}));
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(wait_for_file(dir() / "pgp.pid"));
    ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) {
        return fs::exists(home() / "OUTPUT.1") && fs::file_size(home() / "OUTPUT.1") > 0;
    }));
    const int pgp = pid_in(dir() / "pgp.pid");
    ASSERT_TRUE(t.kill(GetParam().signal));
    expect_ended_and_given_back();
    EXPECT_TRUE(ends(pgp)) << "the hung PGP still runs";
    EXPECT_FALSE(fs::exists(home() / "OUTPUT.1"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingVelkor,
                         ::testing::Values(EndSignal{SIGTERM, "TERM"}, EndSignal{SIGHUP, "HUP"}),
                         [](const ::testing::TestParamInfo<EndSignal>& p) {
                             return std::string(p.param.name);
                         });

// At the menu the terminal is in raw mode, so a stop can only come from
// outside: it gives the terminal back as at the end, and fg takes it again.
TEST_F(JobControl, KillTstpAtTheMenuGivesTheTerminalBackAndFgTakesItAgain) {
    ASSERT_NO_FATAL_FAILURE(start_velkor_in_bash());
    to_main_menu();
    ASSERT_EQ(t.pane_format("#{alternate_on} #{mouse_any_flag}"), "1 1");
    ASSERT_GT(::kill(pid_in(dir() / "velkor.pid"), SIGTSTP), -1);
    ASSERT_TRUE(shows("Stopped")) << t.capture().text();
    EXPECT_EQ(t.pane_format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
    t.send_text("stty -a > " + (dir() / "stty-stopped").string() + "\n");
    ASSERT_TRUE(wait_for_file(dir() / "stty-stopped"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(e2e::read_file(dir() / "stty-stopped"), t.stty_before());

    t.send_text("fg\n");
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(24, "F1 - Help")) << t.capture().text();
    EXPECT_EQ(t.pane_format("#{alternate_on} #{mouse_any_flag}"), "1 1");
    // Raw mode again: the keys reach the menu.
    t.send_keys({"Down"});
    EXPECT_TRUE(t.wait_for_text(12, "\u25BA2")) << t.capture().text();
    quit_and_exit_bash();
}

// Ctrl-Z in Velkor's own screens (raw mode delivers it as a key): it stops
// Velkor's whole job (here a script that started it, as make does) with the
// terminal given back as at the end, wherever a key is waited for, and fg
// redraws the screen it was on; the key does nothing else there.
TEST_F(JobControl, CtrlZInVelkorsOwnScreensStopsTheJobAndFgRedraws) {
    ASSERT_NO_FATAL_FAILURE(start_velkor_in_bash(true));
    to_main_menu();
    const auto stop_and_fg = [&](int row, const std::string& text, bool check_modes = false) {
        t.send_keys({"C-z"});
        ASSERT_TRUE(t.wait_for([&](const e2e::Screen& s) {
            return t.pane_format("#{alternate_on} #{mouse_any_flag}") == "0 0" &&
                   s.text().find("Stopped") != std::string::npos;
        })) << text << "\n" << t.capture().text();
        if (check_modes) {
            const fs::path stty = dir() / "stty-stopped";
            t.send_text("stty -a > " + stty.string() + "\n");
            ASSERT_TRUE(wait_for_file(stty));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(e2e::read_file(stty), t.stty_before());
        }
        t.send_text("clear; fg\n");
        ASSERT_TRUE(t.wait_for_text(row, text)) << t.capture().text();
        EXPECT_EQ(t.pane_format("#{alternate_on} #{mouse_any_flag}"), "1 1");
    };
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(9, "Main Menu", true));
    t.send_keys({"1"});  // the recipients: a list
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(9, "Choose Recipients:"));
    ASSERT_TRUE(shows("Anna")) << t.capture().text();
    t.send_keys({"Space", "Enter"});  // a question
    ASSERT_TRUE(t.wait_for_text(22, "Create a New Message? ", 5000, 29)) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(22, "Create a New Message? "));
    t.send_keys({"y"});  // the editor
    ASSERT_TRUE(t.wait_for_text(1, "Velkor Editor")) << t.capture().text();
    t.send_text("ab");
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(1, "Velkor Editor", true));
    t.send_text("c");
    EXPECT_TRUE(t.wait_for_text(3, "abc ", 5000, 1)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(22, "Save and encrypt this message? ")) << t.capture().text();
    t.send_keys({"n"});
    ASSERT_TRUE(shows("Discard your changes? ")) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    t.send_keys({"F2"});  // the file chooser
    ASSERT_TRUE(shows(" View a Text File ")) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(3, " View a Text File "));
    t.send_keys({"M-o"});  // a.txt, the one file: the viewer
    ASSERT_TRUE(shows("taxes")) << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(2, "taxes"));
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    // A terminal too small to show the screen drops every key but Ctrl-Z.
    t.resize(60, 20);
    ASSERT_TRUE(t.wait_for_text(1, "Please make the terminal at least 80 x 25"))
        << t.capture().text();
    ASSERT_NO_FATAL_FAILURE(stop_and_fg(1, "Please make the terminal at least 80 x 25"));
    t.resize(80, 25);
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit_and_exit_bash();
}

// Ctrl-Z while PGP asks stops PGP and Velkor's whole job (here a script
// that started Velkor, as make does); after fg PGP has the terminal in its
// own (cooked) modes: the line is edited as typed, and Ctrl-C ends PGP
// alone.
TEST_F(JobControl, CtrlZWhilePgpRunsStopsBothAndFgHandsPgpTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(start_velkor_in_bash(true));
    to_main_menu();
    to_pass_phrase();
    t.send_keys({"C-z"});
    ASSERT_TRUE(shows("Stopped")) << t.capture().text();
    t.send_text("fg\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.send_text("secrex");
    t.send_keys({"BSpace"});
    t.send_text("t\n");
    ASSERT_TRUE(wait_for_file(dir() / "pgp.input")) << t.capture().text();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(e2e::read_file(dir() / "pgp.input"), "secret\n");
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();

    fs::remove(dir() / "pgp.input");
    to_pass_phrase();
    const int pgp = pid_in(dir() / "pgp.pid");
    t.send_keys({"C-z"});
    ASSERT_TRUE(shows("Stopped")) << t.capture().text();
    t.send_text("fg\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.send_keys({"C-c"});
    EXPECT_TRUE(ends(pgp)) << "Ctrl-C did not reach PGP";
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_FALSE(fs::exists(dir() / "pgp.input"));
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu")) << t.capture().text();
    quit_and_exit_bash();
}

}  // namespace
