/*
 * Drives the dialog for composing a message with scripted keys on a headless terminal and compares
 * the screen, the saved file and the arguments that reach a recording PGP. When the script runs
 * out, the dialog ends with ScriptExhausted and its current screen stays to be examined; a run
 * that returns normally has come to its own end. Many tests therefore run the same path several
 * times, calling SetUp before each new run. SetUp also puts back the built-in editor, so another
 * editor must be chosen after it.
 */
#include "messages/compose_message.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keys/recipient_string.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "unit/messages/messages_fixture.hpp"

namespace {

using namespace screen;
using platform::ScriptExhausted;

class ComposeTest : public velkor_test::MessagesTest {
  protected:
    // Tests call this again between runs, so it has to restore everything a run may change, the
    // letter's text included.
    void SetUp() override {
        MessagesTest::SetUp();
        // Two quoted names with a blank after each; the PGP argument check expects them as two
        // words without quotes.
        keys::recipient_string() = "\"Anna\" \"Bruno\" ";
        pgp_runner::settings().editor = "velkor";
        letter = dir.write("messages/letter.txt", "Dear Anna,\n").string();
        // The external editor: appends a line to the file it is given, or
        // writes a new message of its own without one.
        external = dir.write("bin/edit",
                             "#!/bin/sh\n"
                             "if [ $# -eq 1 ]; then echo 'from the editor' >> \"$1\";\n"
                             "else echo 'written anew' > '" + messages_dir + "/new.txt'; fi\n",
                             0755)
                       .string();
    }
    // Call it after SetUp, which sets the editor to "velkor" again.
    void use_external_editor() { pgp_runner::settings().editor = external; }

    std::string letter;
    std::string external;
};

TEST_F(ComposeTest, TheQuestionAndEscOrTheRightButton) {
    EXPECT_THROW(messages::compose_message(), ScriptExhausted);
    // The question fills 22 columns from column 29, so its answer stands in column 51.
    EXPECT_EQ(text_at(29, 22, 22), "Create a New Message? ");
    EXPECT_EQ(attr_at(29, 22), 0x5F);
    EXPECT_EQ(char_at(28, 21), 218);
    EXPECT_EQ(attr_at(28, 21), 0x50);
    EXPECT_EQ(char_at(51, 22), 'Y') << "a new message is the answer shown first";
    EXPECT_EQ(attr_at(51, 22), 0x70);
    for (std::uint8_t k : {key::esc, key::mouse_right_button}) {
        SetUp();
        keys().keys({k});
        messages::compose_message();
        EXPECT_EQ(term().children_started, 0);
        // Nothing left in the script shows that the one key was really read by the question.
        EXPECT_EQ(term().scripted_left(), 0u);
    }
}

// Each way of getting a message into a file, screen by screen: the keys
// of each step are added to those before, and the script runs out on the
// step's screen.
TEST_F(ComposeTest, TheOrderOfTheScreens) {
    // The keys are only those this step adds; the text is looked for in the given row once they
    // are used up.
    struct Step {
        std::vector<std::uint8_t> keys;
        int row;
        std::string shows;
    };
    struct Flow {
        const char* what;
        bool external;
        std::vector<Step> steps;
        std::string pgp_file;  // the file PGP encrypts
        std::string file_content;
    };
    const std::string typed_name = messages_dir + "/typed.txt";
    // The file name is typed a byte at a time, and Enter confirms it.
    std::vector<std::uint8_t> typing(typed_name.begin(), typed_name.end());
    typing.push_back(key::enter);
    const Flow flows[] = {
        {"existing file, built-in editor",
         false,
         {{{'n'}, 3, " Choose a text file "},
          {{key::alt_o}, 1, "Velkor Editor"},
          {{'X', key::esc}, 22, "Save and encrypt this message? "},
          {{'y'}, 6, "Encryption Options"}},
         letter,
         "XDear Anna,\n"},
        {"new message, built-in editor",
         false,
         {{{'y'}, 1, "Velkor Editor"},
          {{'H', 'i', key::esc}, 22, "Save and encrypt this message? "},
          {{'y'}, 22, " File to save as:    "},
          {typing, 6, "Encryption Options"}},
         typed_name,
         "Hi\n"},
        {"existing file, external editor",
         true,
         {{{'n'}, 3, " Choose a text file "}, {{key::alt_o}, 6, "Encryption Options"}},
         letter,
         "Dear Anna,\nfrom the editor\n"},
        {"new message, external editor",
         true,
         {{{'y'}, 3, " Select File for Encryption "},
          {{key::tab, 'n', key::alt_o}, 6, "Encryption Options"}},
         messages_dir + "/new.txt",
         "written anew\n"},
    };
    for (const Flow& f : flows) {
        // Each run starts on the same files.
        const auto fresh = [&] {
            SetUp();
            dir.write("messages/letter.txt", "Dear Anna,\n");
            // Files from earlier runs would falsify the checks: an old record would look like a
            // PGP run before the options were answered, and an old message file could hide that
            // nothing was saved.
            for (const std::string& made : {record, typed_name, messages_dir + "/new.txt"})
                std::filesystem::remove(made);
            if (f.external) use_external_editor();
        };
        std::vector<std::uint8_t> so_far;
        for (const Step& step : f.steps) {
            fresh();
            // The keys pile up over the steps: the third step of the first flow replays n, Alt-O,
            // X and Esc from the start.
            so_far.insert(so_far.end(), step.keys.begin(), step.keys.end());
            for (std::uint8_t k : so_far)
                keys().keys({k});
            EXPECT_THROW(messages::compose_message(), ScriptExhausted) << f.what;
            EXPECT_TRUE(row_holds(step.row, step.shows)) << f.what << ": " << step.shows << "\n"
                                                         << dump();
            // Up to and including the options screen, PGP must not have been run.
            EXPECT_EQ(recorded_arguments(), "") << f.what;
        }
        // Enter on the options: PGP encrypts the file for the recipients.
        fresh();
        for (std::uint8_t k : so_far)
            keys().keys({k});
        keys().keys({key::enter});
        end_pgp_screen();
        EXPECT_NO_THROW(messages::compose_message()) << f.what;
        // The record holds one argument a line: the option, the file, then each recipient.
        EXPECT_EQ(recorded_arguments(), "-ate\n" + f.pgp_file + "\nAnna\nBruno\n") << f.what;
        // The exact content also shows that the edit was made once, as by the X in front of "Dear
        // Anna," or the single line the external editor appends.
        EXPECT_EQ(velkor_test::read_file(f.pgp_file), f.file_content) << f.what;
    }
}

TEST_F(ComposeTest, NothingIsEncryptedWhenTheUserStopsOnTheWay) {
    struct Case {
        const char* what;
        bool external;
        std::vector<std::uint8_t> keys;
    };
    const Case cases[] = {
        {"chooser cancelled", false, {'n', key::esc}},
        {"editor left without saving", false, {'n', key::alt_o, key::esc, 'n'}},
        {"new message not named", false, {'y', key::esc, 'y', key::esc, key::esc, 'n'}},
        {"options left with Esc", false, {'n', key::alt_o, key::esc, 'y', key::esc}},
        {"no file chosen after the external editor", true, {'y', key::esc}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.external) use_external_editor();
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        // Returning without an exception means the keys were enough, and an empty script below
        // means none was left over. Together they fix the exact number of keys each way out takes.
        EXPECT_NO_THROW(messages::compose_message()) << c.what;
        EXPECT_EQ(recorded_arguments(), "") << c.what;
        EXPECT_EQ(term().scripted_left(), 0u) << c.what;
    }
}

TEST_F(ComposeTest, AnEditorThatCannotBeStartedGivesTheErrorBox) {
    const std::string not_executable = dir.write("bin/text", "just text\n", 0644).string();
    // Three ways to fail: a bare name to be looked up, a path with no file, and a file that exists
    // with mode 0644 and so cannot be executed.
    for (const std::string& editor : {std::string("no-such-editor"), dir / "bin/missing",
                                      not_executable}) {
        for (bool new_message : {true, false}) {
            SetUp();
            pgp_runner::settings().editor = editor;
            keys().keys({new_message ? std::uint8_t{'y'} : std::uint8_t{'n'}});
            // An existing message has to be chosen before the editor is started; a new one starts
            // it straight after the y.
            if (!new_message) keys().keys({key::alt_o});
            // The script ends while the error box waits for a key, which leaves the box on the
            // screen for the checks.
            EXPECT_THROW(messages::compose_message(), ScriptExhausted);
            EXPECT_EQ(text_at(30, 11, 21), "External Editor Error") << editor << "\n" << dump();
            EXPECT_EQ(attr_at(30, 11), 0x5F);
            EXPECT_EQ(char_at(16, 10), 218);
            EXPECT_EQ(char_at(64, 16), 217);
            const char* lines[] = {"A DOS Error has occurred while trying to run",
                                   "the text editor defined in CONFIG.TXT.  Check",
                                   "for erroneous pathnames or misspellings..."};
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(row_holds(13 + i, lines[i])) << dump();
                EXPECT_EQ(attr_at(40, 13 + i), 0x5E);
            }
            // A key closes it, and nothing is encrypted.
            SetUp();
            // SetUp has just put the built-in editor back, so the failing one is set again for the
            // second run.
            pgp_runner::settings().editor = editor;
            keys().keys({new_message ? std::uint8_t{'y'} : std::uint8_t{'n'}});
            if (!new_message) keys().keys({key::alt_o});
            keys().keys({'x'});
            EXPECT_NO_THROW(messages::compose_message());
            EXPECT_EQ(recorded_arguments(), "");
        }
    }
}

// A bare name is looked up along PATH, and a file whose name begins with
// "-" reaches the editor as a name, not as an option.
TEST_F(ComposeTest, TheExternalEditorIsFoundAlongPathAndGetsTheFileAsAName) {
    const std::string args_file = dir / "editor-args";
    dir.write("path/myedit", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + args_file +
                                 "'\n",
              0755);
    // PATH holds this one directory for the rest of the test. The script still runs, since it
    // names /bin/sh in full and needs only what the shell has built in.
    velkor_test::ScopedEnv path("PATH", dir / "path");
    pgp_runner::settings().editor = "myedit";
    // The file need not exist, as only the name passed on is examined.
    EXPECT_TRUE(messages::run_external_editor("-dash.txt"));
    EXPECT_EQ(velkor_test::read_file(args_file), "./-dash.txt\n");
    EXPECT_TRUE(messages::run_external_editor(letter));
    EXPECT_EQ(velkor_test::read_file(args_file), letter + "\n");
    // An empty name means a new message: the editor gets no argument at all, not an empty one,
    // which would have left a blank line in the file.
    EXPECT_TRUE(messages::run_external_editor(""));
    EXPECT_EQ(velkor_test::read_file(args_file), "");
    // One child for each of the three calls; no SetUp comes between them to start the count again.
    EXPECT_EQ(term().children_started, 3);
}

}  // namespace
