/*
 * Tests the splitting of a command tail into words and the starting of child programs. The
 * splitting is driven by a table; the run_child tests write small scripts into a temporary folder
 * or start a recording program steered by environment variables. run_child returns 0 once a child
 * has started and a DOS error code when it could not; how the child ended comes back separately
 * through the optional exit_status pointer. The headless terminal behind term() shows what the
 * console was told about the child.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using platform::run_child;
using platform::split_dos_words;
using velkor_test::HeadlessTest;
using velkor_test::read_file;
using velkor_test::ScopedEnv;
using velkor_test::TempDir;
using Words = std::vector<std::string>;

TEST(SplitDosWordsTest, BlanksSeparateAndQuotesGroup) {
    struct Case {
        const char* tail;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"-kg", {"-kg"}},
        {"-c /tmp/a.txt", {"-c", "/tmp/a.txt"}},
        {"  -kv   *  ring  ", {"-kv", "*", "ring"}},
        {"-kr \"Alice Smith <a@b>\" /k/pubring.pgp",
         {"-kr", "Alice Smith <a@b>", "/k/pubring.pgp"}},
        {"-ate f \"Alice\" \"Bob Jones\" ", {"-ate", "f", "Alice", "Bob Jones"}},
        // Quotes are removed wherever they stand, and glue what touches them.
        {"ab\"c d\"ef", {"abc def"}},
        {"\"a\"\"b\"", {"ab"}},
        // Empty words come only from a pair of quotes.
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        // A quote left open runs to the end, blanks included.
        {"-c \"open quote  ", {"-c", "open quote  "}},
        {"x \"", {"x", ""}},
        // Only the blank separates: a tab is part of the word.
        {"a\tb c", {"a\tb", "c"}},
    };
    // The brackets in the message make leading and trailing blanks of a tail visible.
    for (const Case& c : cases)
        EXPECT_EQ(split_dos_words(c.tail), c.words) << "tail: [" << c.tail << "]";
}

// GoogleTest builds a new fixture object for each test, so scripts and outputs of one test never
// meet those of another.
class RunChildTest : public HeadlessTest {
  protected:
    TempDir dir;
};

TEST_F(RunChildTest, FailedStartsGiveTheDosCodeOfTheirKind) {
    // The mode decides here: without an execute bit this text gives 5, while text with mode 0755
    // gets as far as being loaded and gives 11.
    const std::string text_file = dir.write("notes.txt", "just text\n", 0644);
    const std::string script_without_interpreter =
        dir.write("script", "#!/nonexistent/interpreter\necho hi\n", 0755);
    const std::string executable_text = dir.write("plain", "hello there\n", 0755);
    const std::string garbage = dir.write("garbage", std::string("\x7f\x01\x02\x03junk", 8), 0755);
    dir.make_dir("sub");
    struct Case {
        std::string program;
        int code;
        const char* kind;
    };
    // Code 2 stands for a missing last name or an empty path, 3 for a path that breaks off
    // earlier, 5 for something that may not be executed and 11 for a file that cannot be loaded.
    // The notes.txt/pgp case gives 3, not 2, because a plain file stands where a folder is needed.
    const Case cases[] = {
        {dir / "missing", 2, "missing file"},
        {"", 2, "empty program path"},
        {dir / "nodir/pgp", 3, "missing directory"},
        {dir / "nodir/deeper/pgp", 3, "missing directories"},
        {text_file + "/pgp", 3, "a file on the way"},
        {text_file, 5, "not executable"},
        {dir / "sub", 5, "a directory"},
        {executable_text, 11, "executable text without an interpreter line"},
        {garbage, 11, "not a program"},
        {script_without_interpreter, 11, "interpreter missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_child(c.program, {"-kg"}), c.code) << c.kind << ": " << c.program;
    }
    // Failed starts are counted too, ten here, and after the last one the terminal must have left
    // its child state.
    EXPECT_EQ(term().children_started, static_cast<int>(std::size(cases)));
    EXPECT_FALSE(term().in_child);
}

TEST_F(RunChildTest, PassesTheWordsWholeAndIgnoresTheExitStatus) {
    const std::string record = dir / "record";
    ScopedEnv rec("VELKOR_PGP_RECORD", record);
    ScopedEnv status("VELKOR_PGP_EXIT", "3");
    // Blanks, an empty word, a star and shell characters must each arrive unchanged in their own
    // argument; a shell in between would expand or split them.
    const Words args{"-c", "/a b/c  d.txt", "", "*", "$HOME;`x`"};
    // The child exits with 3, yet the result is 0, because the return value tells only whether the
    // start succeeded.
    EXPECT_EQ(run_child(VELKOR_RECORDING_PGP, args, {.stdout_path = {}, .text_colour = 14}), 0);
    EXPECT_EQ(read_file(record),
              platform::current_directory() + "\n-c\n/a b/c  d.txt\n\n*\n$HOME;`x`\n");
    EXPECT_EQ(term().children_started, 1);
    EXPECT_EQ(term().child_text_colour, 14);
    EXPECT_FALSE(term().in_child);

    // The status is there for a caller that asks for it; a start that failed has none.
    int exit_status = 0;
    EXPECT_EQ(run_child(VELKOR_RECORDING_PGP, {}, {}, &exit_status), 0);
    EXPECT_EQ(exit_status, 3);
    // exit_status still holds 3 from the call before, so -1 proves that a failed start overwrites
    // it.
    EXPECT_EQ(run_child(dir / "missing", {}, {}, &exit_status), 2);
    EXPECT_EQ(exit_status, -1);
}

TEST_F(RunChildTest, AChildEndedByASignalGives128PlusItsNumber) {
    const std::string killed = dir.write("killed", "#!/bin/sh\nkill -TERM $$\n", 0755);
    int exit_status = -1;
    EXPECT_EQ(run_child(killed, {}, {}, &exit_status), 0);
    // SIGTERM is 15 on Linux, which makes this 143.
    EXPECT_EQ(exit_status, 128 + SIGTERM);
}

// The program ignores SIGXFSZ (so that a file-size limit cannot end it in
// the middle of saving); a child gets the signal's default back.
TEST_F(RunChildTest, AChildGetsTheDefaultOfASignalTheProgramIgnores) {
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // exec puts head in the shell's place, so the signal ends the very process run_child waits
    // for. The 100000 bytes far exceed the limit of one block; with SIGXFSZ still ignored, head
    // would get a write error and exit with an ordinary status.
    const std::string writer =
        dir.write("writer", "#!/bin/sh\nulimit -f 1\nexec head -c 100000 /dev/zero > \"$1\"\n", 0755);
    int exit_status = -1;
    EXPECT_EQ(run_child(writer, {dir / "out"}, {}, &exit_status), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(exit_status, 128 + SIGXFSZ);
}

TEST_F(RunChildTest, StandardOutputIntoAPrivateFile) {
    const std::string canned = dir.write("canned", "Key ring: 'x'\n1 key(s) examined.\n");
    ScopedEnv out("VELKOR_PGP_STDOUT", canned);
    const std::string listing = dir / "OUTPUT.1";
    // The listing does not exist beforehand, so the mode checked below is the one it was created
    // with.
    EXPECT_EQ(run_child(VELKOR_RECORDING_PGP, {"-kv"}, {.stdout_path = listing, .text_colour = 7}),
              0);
    EXPECT_EQ(read_file(listing), read_file(canned));
    struct stat st {};
    ASSERT_EQ(::stat(listing.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The child sends Ctrl-C's and Ctrl-\'s signals to Velkor, then Ctrl-C's to
// itself: Velkor must go on, the child must end by it, and Velkor's own
// handling must be back afterwards.
TEST_F(RunChildTest, InterruptsReachTheChildOnly) {
    const std::string survived = dir / "survived";
    // $PPID is the test process, which plays Velkor here, and $$ is the script's own shell. The
    // echo is reached only if the last kill did not end that shell.
    const std::string child = dir.write("child",
                                        "#!/bin/sh\n"
                                        "kill -INT $PPID\n"
                                        "kill -QUIT $PPID\n"
                                        "kill -INT $$\n"
                                        "echo yes > '" +
                                            survived + "'\n",
                                        0755);
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    EXPECT_EQ(run_child(child, {}), 0);
    EXPECT_FALSE(platform::file_exists(survived)) << "the child did not end by its Ctrl-C";
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
