// Pass phrases typed on the terminal: PGP's words, no echo, three tries,
// every run, each try checked by gpg (a wrong one fails right after a good
// one, whatever gpg-agent keeps).
#include <gtest/gtest.h>

#include <filesystem>

#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

// Gives each test a fresh letter.txt and a way to sign it as Bob, whose key is locked with a pass
// phrase. Alice's key has none, which other tests use where no question should come up.
class Passphrases : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", "For Bob's signature.\n");
    }
    // Signs letter.txt with Bob's key on a terminal, typing the answers.
    int sign_typing(const std::vector<std::string>& answers, std::string* screen = nullptr,
                    const std::map<std::string, std::string>& env = {}) {
        // Removing the last output keeps an overwrite question from getting in the way, and means
        // that a letter.txt.pgp found afterwards was made by this run.
        std::remove(path("letter.txt.pgp").c_str());
        PtySession t(pgp_terminal({"-s", "letter.txt", "-u", "bob"}, env));
        for (const std::string& answer : answers) {
            // If the prompt does not come, the remaining answers are dropped and the exit code is
            // still collected. Fewer questions than answers is therefore no failure in itself;
            // callers must check the code and the screen.
            if (!t.expect("Enter pass phrase: ")) break;
            t.type_line(answer);
        }
        int code = t.wait_exit();
        // Copied after the program has ended, so that it holds everything that was printed. It
        // replaces what the string held, so a test can use one string for several runs.
        if (screen != nullptr) *screen = t.output();
        return code;
    }
};

TEST_F(Passphrases, GoodPassPhraseIsAskedWithPgpsWordsAndNotEchoed) {
    std::string screen;
    EXPECT_EQ(sign_typing({bob_passphrase}, &screen), 0) << screen;
    // The algorithm named in the message comes from the key, here an EdDSA one.
    EXPECT_TRUE(contains(screen, "You need a pass phrase to unlock your EdDSA secret key."));
    EXPECT_TRUE(contains(screen, "Key for user ID: Bob Locked <bob@example.org>"));
    EXPECT_TRUE(contains(screen, "Pass phrase is good.  Just a moment...."));
    // The terminal would show the typed text if echo were left on, so its absence from the screen
    // is the check.
    EXPECT_FALSE(contains(screen, bob_passphrase));
    EXPECT_TRUE(exists("letter.txt.pgp"));
}

TEST_F(Passphrases, WrongPassPhraseFailsRightAfterAGoodOne) {
    // A good pass phrase first, so that gpg-agent has had the chance to remember it before the
    // wrong ones are tried.
    ASSERT_EQ(sign_typing({bob_passphrase}), 0);
    // The agent that unlocked the key a moment ago is still running.
    std::string screen;
    EXPECT_EQ(sign_typing({"wrong 1", "wrong 2", "wrong 3"}, &screen), 20) << screen;
    std::size_t errors = 0;
    // Counts the error lines by searching on from just past the start of the last hit; three wrong
    // answers must give exactly three.
    for (std::size_t at = screen.find("Error:  Bad pass phrase."); at != std::string::npos;
         at = screen.find("Error:  Bad pass phrase.", at + 1))
        ++errors;
    EXPECT_EQ(errors, 3u);
    EXPECT_TRUE(contains(screen, "No passphrase; secret key unavailable."));
    EXPECT_FALSE(exists("letter.txt.pgp"));
    // And no pass phrase is left in the agent for the next run either.
    EXPECT_EQ(sign_typing({"wrong again", ""}), 20);
}

TEST_F(Passphrases, ThirdTryCounts) {
    std::string screen;
    // The last allowed try is a real one: two failures before it must not spoil the good answer.
    EXPECT_EQ(sign_typing({"wrong 1", "wrong 2", bob_passphrase}, &screen), 0) << screen;
    EXPECT_TRUE(exists("letter.txt.pgp"));
}

TEST_F(Passphrases, PassPhrasesGivenInAdvanceAreTriedFirst) {
    // A right PGPPASS: no question at all.
    std::string screen;
    // With no answers the typing loop does not run at all, so the exit code 0 can only come from
    // PGPPASS.
    EXPECT_EQ(sign_typing({}, &screen, {{"PGPPASS", bob_passphrase}}), 0) << screen;
    EXPECT_FALSE(contains(screen, "Enter pass phrase: "));
    // Several -z, the right one last.
    PgpRun z = pgp({"-s", "letter.txt", "-u", "bob", "-z", "no", "-zstill no", "-z", bob_passphrase,
                    "+force"});
    // The -z values are given both as a separate argument and joined to the option ("-zstill no"),
    // and two wrong ones must not stop the third from being tried. +force is there because the run
    // before left letter.txt.pgp in place.
    EXPECT_EQ(z.exit_code, 0) << z.out << z.err;
    // A wrong PGPPASS: then PGP asks.
    EXPECT_EQ(sign_typing({bob_passphrase}, &screen, {{"PGPPASS", "not it"}}), 0) << screen;
    EXPECT_TRUE(contains(screen, "Enter pass phrase: "));
    // Batch mode never asks.
    PgpRun batch =
        pgp({"+batchmode", "+force", "-s", "letter.txt", "-u", "bob"}, "", {{"PGPPASS", "not it"}});
    // The one pass phrase given in advance is wrong and there is nobody to ask, so the run fails
    // with 20, the same code as three wrong typed tries.
    EXPECT_EQ(batch.exit_code, 20);
    EXPECT_TRUE(contains(batch.out, "\n\aError:  Bad pass phrase.\n"));
}

TEST_F(Passphrases, UnprotectedKeyNeedsNoQuestion) {
    PgpRun r = pgp({"-s", "letter.txt", "-u", "alice"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "Enter pass phrase"));
}

TEST_F(Passphrases, DecryptionAsksOnTheTerminal) {
    ASSERT_EQ(pgp({"-e", "letter.txt", "bob"}).exit_code, 0);
    // With the plaintext gone, the letter.txt read at the end can only have come from the
    // decryption.
    std::remove(path("letter.txt").c_str());
    PtySession t(pgp_terminal({"letter.txt.pgp"}, {}));
    ASSERT_TRUE(t.expect("Key for user ID: Bob Locked <bob@example.org>"));
    ASSERT_TRUE(t.expect("You need a pass phrase to unlock your EdDSA secret key."));
    ASSERT_TRUE(t.expect("Enter pass phrase: "));
    t.type_line("wrong");
    // A wrong answer to a decryption is followed by the error and a new question in the same run,
    // as with signing.
    ASSERT_TRUE(t.expect("Error:  Bad pass phrase."));
    ASSERT_TRUE(t.expect("Enter pass phrase: "));
    t.type_line(bob_passphrase);
    EXPECT_EQ(t.wait_exit(), 0) << t.output();
    EXPECT_EQ(read_file("letter.txt"), "For Bob's signature.\n");
}

TEST_F(Passphrases, ConventionalPassPhraseTwiceThenTwoTriesToDecrypt) {
    {
        // Each session has its own block, so one terminal is closed before the next run starts.
        PtySession t(pgp_terminal({"-c", "letter.txt"}, {}));
        ASSERT_TRUE(t.expect("You need a pass phrase to encrypt the file."));
        ASSERT_TRUE(t.expect("Enter pass phrase: "));
        t.type_line("first");
        ASSERT_TRUE(t.expect("Enter same pass phrase again: "));
        t.type_line("other");
        // When the two entries differ, both questions are asked again from the start; neither
        // "first" nor "other" is used.
        ASSERT_TRUE(t.expect("Error: Pass phrases were different.  Try again."));
        ASSERT_TRUE(t.expect("Enter pass phrase: "));
        t.type_line("archive 93");
        ASSERT_TRUE(t.expect("Enter same pass phrase again: "));
        t.type_line("archive 93");
        EXPECT_EQ(t.wait_exit(), 0) << t.output();
    }
    // Removed so that the later checks for letter.txt tell whether a decryption wrote it.
    std::remove(path("letter.txt").c_str());
    {
        PtySession t(pgp_terminal({"letter.txt.pgp"}, {}));
        ASSERT_TRUE(t.expect("You need a pass phrase to decrypt this file."));
        ASSERT_TRUE(t.expect("Enter pass phrase: "));
        t.type_line("archive 94");
        ASSERT_TRUE(t.expect("Enter pass phrase: "));
        t.type_line("archive 95");
        // Two wrong answers end the run with 32, where a secret key allows three tries and ends
        // with 20. No plaintext may be written on the way.
        EXPECT_EQ(t.wait_exit(), 32) << t.output();
        EXPECT_FALSE(exists("letter.txt"));
    }
    {
        PtySession t(pgp_terminal({"letter.txt.pgp"}, {}));
        // The failed run must have left the encrypted file intact, as this one decrypts it with
        // the right pass phrase.
        ASSERT_TRUE(t.expect("Enter pass phrase: "));
        t.type_line("archive 93");
        ASSERT_TRUE(t.expect("Pass phrase appears good."));
        EXPECT_EQ(t.wait_exit(), 0) << t.output();
        EXPECT_EQ(read_file("letter.txt"), "For Bob's signature.\n");
    }
}

TEST_F(Passphrases, InterruptAtAQuestionLeavesNoPlaintextBehind) {
    ASSERT_EQ(pgp({"-e", "letter.txt", "alice"}).exit_code, 0);
    // letter.txt is removed before either run, so if it is there afterwards an interrupted run
    // wrote it.
    std::remove(path("letter.txt").c_str());
    write_file("second.txt", "Second letter.\n");
    // The two commands stop at different moments: -m when the decrypted text has been shown and
    // PGP asks whether to save it, -es when it waits for Bob's pass phrase before any output
    // exists.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-m", "letter.txt.pgp"},
                                                 {"-es", "-u", "bob", "second.txt", "alice"}}) {
        SCOPED_TRACE(args.front());
        PtySession t(pgp_terminal(args, {}));
        if (args.front() == "-m") {
            // The text is shown through the pager first, which waits for a key.
            ASSERT_TRUE(t.expect("Done...hit any key")) << t.output();
            t.type(" ");
        }
        ASSERT_TRUE(t.expect(args.front() == "-m" ? "Save this file permanently (y/N)? "
                                                  : "Enter pass phrase: "))
            << t.output();
        t.type_line("\003");  // Ctrl-C
        // An interrupt has its own exit code, 6, at either question.
        EXPECT_EQ(t.wait_exit(), 6) << t.output();
        // Temporary files carry ".pgp-tmp" in their names, so the whole directory is searched for
        // that part instead of for one fixed name.
        for (const auto& entry : std::filesystem::directory_iterator(dir())) {
            std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".pgp-tmp"), std::string::npos) << name;
        }
        EXPECT_FALSE(exists("letter.txt"));
        EXPECT_FALSE(exists("second.txt.pgp"));
    }
}

}  // namespace
}  // namespace pgp26::testing
