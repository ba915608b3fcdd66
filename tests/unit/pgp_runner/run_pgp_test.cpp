#include "pgp_runner/run_pgp.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/headless_backend.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/prepare_display.hpp"
#include "screen/primitives.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using pgp_runner::ArgumentString;
using pgp_runner::run_pgp;
using velkor_test::HeadlessTest;
using velkor_test::read_file;
using velkor_test::ScopedEnv;
using velkor_test::TempDir;
using velkor_test::contains;

const std::string stand_in = VELKOR_RECORDING_PGP;
const std::string prompt = "Press any key to continue...";

class RunPgpTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        screen::prepare_display();
        pgp_runner::settings() = pgp_runner::Settings{};
        pgp_runner::settings().pgp_exe = stand_in;
        // The dots make a clearing visible: on a screen that was blank from the start,
        // screen_cleared would hold even if run_pgp cleared nothing.
        screen::fill_area(1, 1, 80, 25, 7, 1, '.');
    }
    // The arguments the stand-in received, one a line (its first line, the
    // working directory, left out).
    std::string recorded_arguments() const {
        const std::string all = read_file(record);
        const auto first = all.find('\n');
        return first == std::string::npos ? all : all.substr(first + 1);
    }
    bool screen_cleared() const {
        // The 2,000 characters are the whole screen, 80 columns by 25 rows, read on across the row
        // ends.
        return area_has_attr(1, 1, 80, 25, 0x07) && text_at(1, 1, 2000) == std::string(2000, ' ');
    }

    TempDir dir;
    std::string record = dir / "record";
    ScopedEnv recording{"VELKOR_PGP_RECORD", record};
};

TEST_F(RunPgpTest, RunsPgpAndHoldsTheLastScreenForAKey) {
    term().push_char('x', 2000);
    EXPECT_EQ(run_pgp("-c /tmp/tax/1993.txt"), 0);
    EXPECT_EQ(read_file(record), platform::current_directory() + "\n-c\n/tmp/tax/1993.txt\n");
    // The screen was cleared, with the normal cursor, before PGP took the console.
    platform::cells() = term().presented;
    EXPECT_TRUE(screen_cleared()) << dump();
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::underline);
    EXPECT_EQ(term().child_text_colour, 14);
    EXPECT_EQ(term().console_text, "\n" + prompt);
    EXPECT_EQ(term().console_colours, std::vector<int>{14});
    EXPECT_EQ(term().scripted_left(), 0u) << "the key was consumed";
    // The key comes at 2,000 ms on the console's clock, so less than 200 ms may pass besides the
    // wait for it.
    EXPECT_LT(platform::now_ms(), 2200) << "the key ended the wait at once";
}

// PGP's own exit status is no start error, but a caller may ask for it.
TEST_F(RunPgpTest, PgpsExitStatusIsGivenToACallerThatAsksForIt) {
    int status = 0;
    for (const char* exit : {"0", "31"}) {
        ScopedEnv code("VELKOR_PGP_EXIT", exit);
        term().push_char('x', 100);
        EXPECT_EQ(run_pgp(" /tmp/letter.asc", &status), 0);
        EXPECT_EQ(status, std::stoi(exit));
    }
    // The status still holds 31 from the loop, so the -1 below shows that a failed start
    // overwrites it. The return value carries the DOS error and the status PGP's own exit code,
    // and the two are not mixed.
    pgp_runner::settings().pgp_exe = dir / "missing";
    term().push_char('x', 100);
    EXPECT_EQ(run_pgp(" /tmp/letter.asc", &status), 2);
    EXPECT_EQ(status, -1);
    term().push_char('x', 100);
    // A refused string also sets the status to -1, though it is already that from the call before.
    EXPECT_EQ(run_pgp(ArgumentString("-c ").add_file("/say \"hi\""), &status), pgp_runner::refused_code);
    EXPECT_EQ(status, -1);
}

// PGP's exit code does not tell a failure from a success for every command,
// so its last screen is the user's only record: no timer ends it, nor a
// movement of the mouse; a key or a click does.
TEST_F(RunPgpTest, TheLastScreenStaysUntilAKeyOrAClickAndTheScreenIsLeftCleared) {
    // No key is scripted, so the wait runs out of events and throws; a wait with a time-out would
    // have returned.
    EXPECT_THROW(run_pgp("-kg"), platform::ScriptExhausted) << "the wait ended by itself";

    term().set_mouse(true);
    screen::prepare_display();
    // The pointer moves after 40,000 ms and the left button goes down 50,000 ms later. Only the
    // button ends the wait, so the time taken is 90,000 ms; had the movement ended it, 40,000
    // would have passed.
    term().push_mouse(60, 3, false, false, 0, 40000);
    term().push_mouse(61, 3, true, false, 0, 50000);
    term().push_mouse(61, 3, false, false, 0, 100);
    const auto start = platform::now_ms();
    run_pgp("-kg");
    EXPECT_EQ(platform::now_ms() - start, 90000);
    EXPECT_LE(term().scripted_left(), 1u) << "the click's release may stay";
    EXPECT_TRUE(screen_cleared()) << dump();
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
    EXPECT_EQ(screen::text_attribute(), 0x07);
}

TEST_F(RunPgpTest, AFailedStartIsReportedInTheWordsOfDosAndWaitsForAKey) {
    // The two files differ in their mode: the first may not be executed, which gives error 5,
    // while the second may but holds no program, which gives error 11. The first also serves as a
    // folder in a path below, where the system answers that it is not a directory.
    const std::string not_executable = dir.write("pgp-text", "text\n", 0644);
    const std::string bad_format = dir.write("pgp-bad", "not a program\n", 0755);
    struct Case {
        std::string program;
        int code;
        std::string message;
    };
    // The system's reason follows where it says more than the DOS message.
    const Case cases[] = {
        {dir / "missing", 2, "File could not be found\n"},
        {dir / "nodir/pgp", 3, "PGP could not be found\n"},
        {not_executable + "/pgp", 3, "PGP could not be found (Not a directory)\n"},
        {not_executable, 5, "Access denied (Permission denied)\n"},
        {bad_format, 11, "Invalid format (Exec format error)\n"},
    };
    for (const Case& c : cases) {
        // The console text and colours add up from run to run, so they are emptied for the
        // comparison of the whole text below.
        term().console_text.clear();
        term().console_colours.clear();
        pgp_runner::settings().pgp_exe = c.program;
        term().push_char(' ', 60000);  // no time-out: only the key ends the wait
        const auto start = platform::now_ms();
        EXPECT_EQ(run_pgp("-kvc * \"/k/pub ring.pgp\""), c.code);
        EXPECT_EQ(platform::now_ms() - start, 60000);
        EXPECT_EQ(term().console_text,
                  "\nDOS error #" + std::to_string(c.code) + " has occurred while processing: " +
                      c.program + " -kvc * \"/k/pub ring.pgp\"\n\n" + c.message + "\n" + prompt);
        // The error message is written in colour 12 and the prompt after it in 14, the same as
        // after a run that succeeds.
        EXPECT_EQ(term().console_colours, (std::vector<int>{12, 14}));
        EXPECT_TRUE(screen_cleared());
        EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
    }
    EXPECT_FALSE(platform::file_exists(record));
}

TEST_F(RunPgpTest, AnEmptyProgramPathBecomesThePgpDirectoryAndStays) {
    // The blank in the folder's name shows that a program path is not split into words as the
    // arguments are.
    const std::string home = dir.make_dir("pgp home");
    std::filesystem::copy_file(stand_in, home + "/pgp");
    struct Case {
        std::string pgp_dir;
        std::string program;
    };
    const Case cases[] = {
        {home, home + "/pgp"},
        {home + "/", home + "/pgp"},
        {"", "/pgp"},
    };
    for (const Case& c : cases) {
        pgp_runner::settings().pgp_dir = c.pgp_dir;
        pgp_runner::settings().pgp_exe = "";
        term().push_char('x', 100);
        run_pgp("-kg");
        EXPECT_EQ(pgp_runner::settings().pgp_exe.str(), c.program);
        if (c.pgp_dir.empty()) continue;
        EXPECT_EQ(recorded_arguments(), "-kg\n");
        // Later runs keep the completed path, whatever the directory becomes.
        pgp_runner::settings().pgp_dir = "/elsewhere";
        term().push_char('x', 100);
        EXPECT_EQ(run_pgp("-kg"), 0);
        EXPECT_EQ(pgp_runner::settings().pgp_exe.str(), c.program);
    }
}

// DOS cut the program path at 79 and the arguments at 126 characters; here
// both reach PGP whole, a path of 4,096 characters too.
TEST_F(RunPgpTest, LongProgramPathsAndArgumentStringsArePassedWhole) {
    const std::string deep = dir.make_dir(std::string(60, 'd') + "/" + std::string(40, 'e'));
    std::filesystem::copy_file(stand_in, deep + "/pgp");
    pgp_runner::settings().pgp_exe = deep + "/pgp";
    ASSERT_GT(pgp_runner::settings().pgp_exe.size(), 79u);
    const std::string file = "/" + std::string(190, 'f') + ".txt";
    term().push_char('x', 100);
    EXPECT_EQ(run_pgp(ArgumentString("-c ").add_file(file)), 0);
    EXPECT_EQ(recorded_arguments(), "-c\n" + file + "\n");

    std::string longest;
    // The loop adds parts of 100 characters and stops at 4,000; the last part, a slash and 95
    // letters, fills the path to exactly 4,096.
    while (longest.size() + 100 < codec::PathText::capacity)
        longest += "/" + std::string(99, 'p');
    longest += "/" + std::string(codec::PathText::capacity - longest.size() - 1, 'q');
    ASSERT_EQ(longest.size(), codec::PathText::capacity);
    term().push_char('x', 100);
    EXPECT_EQ(run_pgp(ArgumentString("-ka ").add_file(longest) += " /tmp/r.pgp"), 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of characters twice.
    EXPECT_TRUE(recorded_arguments() == "-ka\n" + longest + "\n/tmp/r.pgp\n");
}

TEST_F(RunPgpTest, AFileNameWithBlanksStaysOneWord) {
    ArgumentString args("-ka ");
    args.add_file("/home/me/keys from bob.asc");
    // add_file puts no blank before the name, so the caller has to add one between two files, or
    // they would run together into one word.
    args += " ";
    args.add_file("/home/me/.pgp/pubring.pgp");
    EXPECT_EQ(args.text().str(), "-ka \"/home/me/keys from bob.asc\" /home/me/.pgp/pubring.pgp");
    term().push_char('x', 100);
    run_pgp(args);
    EXPECT_EQ(recorded_arguments(), "-ka\n/home/me/keys from bob.asc\n/home/me/.pgp/pubring.pgp\n");
}

TEST_F(RunPgpTest, AnArgumentStringThatCannotBePassedIsRefusedInABox) {
    struct Case {
        ArgumentString args;
        ArgumentString::Fault fault;
        std::string line1;
        std::string line2;
    };
    ArgumentString too_long("-c ");
    // The count is 3 for "-c ", 1 for the slash and 8,189 letters: 8,193 in all.
    too_long.add_file("/" + std::string(8189, 'x'));  // one character past the 8,192
    ArgumentString quoted("-c ");
    quoted.add_file("/tmp/say \"hi\".txt");
    ArgumentString recipients("-ate /tmp/m.txt ");
    // 300 names of 28 characters after the first 16 make 8,416, so text added with += is held to
    // the same limit as a file name.
    for (int i = 0; i < 300; ++i)
        recipients += "\"Somebody With A Long Name\" ";
    const Case cases[] = {
        {too_long, ArgumentString::Fault::too_long, "The command line for PGP is too long!",
         "PGP has not been run."},
        {recipients, ArgumentString::Fault::too_long, "The command line for PGP is too long!",
         "PGP has not been run."},
        {quoted, ArgumentString::Fault::quote_in_file_name,
         "This file name holds a double quote, which",
         "cannot be passed to PGP: PGP has not been run."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.args.fault(), c.fault);
        screen::fill_area(1, 1, 80, 25, 7, 1, '.');
        term().push_char('x', 500);
        EXPECT_EQ(run_pgp(c.args), pgp_runner::refused_code);
        EXPECT_EQ(term().children_started, 0);
        EXPECT_EQ(term().console_text, "");
        // The screen after the run is set aside while the presented one, with the box, is checked,
        // and is then put back for the check that it was cleared.
        const platform::CellGrid after = platform::cells_view();
        platform::cells() = term().presented;  // while the box waited
        EXPECT_TRUE(contains(row_text(11), c.line1)) << dump();
        EXPECT_TRUE(contains(row_text(12), c.line2)) << dump();
        EXPECT_EQ(char_at(1, 1), '.') << "the box stood on the caller's screen";
        platform::cells() = after;
        EXPECT_TRUE(screen_cleared());
    }
    EXPECT_FALSE(platform::file_exists(record));
}

TEST_F(RunPgpTest, ATooLongCompletedProgramPathIsRefusedAndNotKept) {
    pgp_runner::settings().pgp_exe = "";
    // The slash and 4,092 letters are 4,093 characters, and "/pgp" adds four, one more than a path
    // holds. The setting stays empty, so a later run completes it anew from the directory of that
    // time.
    pgp_runner::settings().pgp_dir = "/" + std::string(4092, 'p');  // + "/pgp" would be 4,097
    term().push_char('x', 100);
    EXPECT_EQ(run_pgp("-kg"), pgp_runner::refused_code);
    EXPECT_EQ(term().children_started, 0);
    EXPECT_TRUE(pgp_runner::settings().pgp_exe.empty());
}

// A file name that begins with "-" would be one of PGP's options ("-kr"
// removes keys): it goes as "./" + the name.
TEST(ArgumentStringTest, AFileNameIsNeverTakenForAnOption) {
    // Only a dash at the very start of the path gets the "./": "/tmp/-kr" and "a-b.txt" stay as
    // they are. It goes on before the quoting, so a name with a blank has it inside the quotes.
    const struct {
        std::string path, word;
    } cases[] = {
        {"-kx.txt", "-c ./-kx.txt"},
        {"-a my.txt", "-c \"./-a my.txt\""},
        {"-", "-c ./-"},
        {"/tmp/-kr", "-c /tmp/-kr"},
        {"a-b.txt", "-c a-b.txt"},
        {"./-kr", "-c ./-kr"},
    };
    for (const auto& c : cases) {
        ArgumentString a("-c ");
        a.add_file(c.path);
        EXPECT_EQ(a.text().str(), c.word) << c.path;
        EXPECT_TRUE(a.usable());
    }
    EXPECT_EQ(platform::path_as_argument("-kr"), "./-kr");
    EXPECT_EQ(platform::path_as_argument(""), "");
}

TEST(ArgumentStringTest, FillsTo8192CharactersAndRemembersTheFirstFault) {
    // 8,187 and 5 characters make exactly 8,192, which is still usable; one more is the fault.
    ArgumentString exact(std::string(8187, 'a'));
    exact += "12345";
    EXPECT_TRUE(exact.usable());
    EXPECT_EQ(exact.text().size(), 8192u);
    exact += "6";
    EXPECT_EQ(exact.fault(), ArgumentString::Fault::too_long);

    ArgumentString both("-c ");
    both.add_file("/a\"b");
    // This would be too long on its own, but the quote in the file name came first and stays the
    // fault reported. Only clear takes the fault away, along with the text.
    both += std::string(9000, 'x');
    EXPECT_EQ(both.fault(), ArgumentString::Fault::quote_in_file_name);
    both.clear();
    EXPECT_TRUE(both.usable());
    EXPECT_TRUE(both.text().empty());
}

}  // namespace
