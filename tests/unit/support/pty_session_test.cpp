// The pseudo-terminal driver: a program that asks on its terminal gets its
// answers, its output and exit code are seen, and one that hangs is ended.

#include "support/pty_session.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include "support/contains.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using velkor_test::contains;

// The asker script reports its terminal, size, folder and environment, asks one question and ends
// with code 4, which cannot be mistaken for ordinary success. The folder is declared before the
// script's path because members are initialised in that order and the script is written into it.
class PtySessionTest : public ::testing::Test {
  protected:
    velkor_test::TempDir dir;
    std::string asker = dir.write("asker",
                                  "#!/bin/sh\n"
                                  "[ -t 0 ] && [ -t 1 ] && echo 'on a terminal'\n"
                                  "echo \"size $(stty size) in $(pwd) as $ASKER\"\n"
                                  "printf 'Name? '\n"
                                  "read name\n"
                                  "echo \"hello $name\"\n"
                                  "exit 4\n",
                                  0700)
                            .string();
};

TEST_F(PtySessionTest, AnswersQuestionsAndSeesTheEnd) {
    velkor_test::PtySession s({.argv = {asker},
                               .environment = {{"ASKER", "me"}},
                               .cwd = dir.str(),
                               .rows = 25,
                               .cols = 80});
    ASSERT_TRUE(s.started());
    EXPECT_TRUE(s.expect("on a terminal", 10s)) << s.output();
    EXPECT_TRUE(s.expect("size 25 80 in " + dir.str() + " as me", 10s)) << s.output();
    ASSERT_TRUE(s.expect("Name? ", 10s)) << s.output();
    s.type_line("Anna");
    EXPECT_EQ(s.wait_exit(10s), 4);
    EXPECT_TRUE(contains(s.output(), "hello Anna"));
    // The prompt is still in output(), but expect() searches from the end of its last match, so
    // the same prompt is not found twice.
    EXPECT_FALSE(s.expect("Name? ", 100ms));  // only past what was matched
}

TEST_F(PtySessionTest, ARunOfSteps) {
    // The answer carries its own carriage return, the Enter key of a terminal, whereas type_line()
    // above is given the bare text.
    const velkor_test::PtyRun run =
        velkor_test::run_on_pty({.argv = {asker}, .cwd = dir.str()}, {{"Name? ", "Bruno\r"}}, 20s);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_TRUE(contains(run.output, "hello Bruno"));

    // A step whose text never comes ends the run.
    const velkor_test::PtyRun stuck =
        velkor_test::run_on_pty({.argv = {asker}, .cwd = dir.str()}, {{"Password: ", "x\r"}}, 1s);
    EXPECT_TRUE(stuck.timed_out);
}

TEST_F(PtySessionTest, AProgramThatDoesNotEndIsKilled) {
    const std::string sleeper = dir.write("sleeper", "#!/bin/sh\nsleep 60\n", 0700).string();
    velkor_test::PtySession s({.argv = {sleeper}});
    // The script sleeps far longer than the 300 ms allowed, and -1 stands for no exit within that
    // time.
    EXPECT_EQ(s.wait_exit(300ms), -1);
    velkor_test::PtySession killed(
        {.argv = {dir.write("self", "#!/bin/sh\nkill -TERM $$\n", 0700).string()}});
    // Death by a signal is reported the way a shell does it, as 128 plus the signal number: 128 +
    // 15 = 143 for SIGTERM.
    EXPECT_EQ(killed.wait_exit(10s), 128 + SIGTERM);
    velkor_test::PtySession missing({.argv = {dir / "missing"}});
    // A program that cannot be started shows up as exit code 127, again as in a shell, and not as
    // a timeout.
    EXPECT_EQ(missing.wait_exit(10s), 127);
}

}  // namespace
