#include "messages/decrypt_message.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "messages/options_screen.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "screen/snapshots.hpp"
#include "support/contains.hpp"
#include "unit/messages/messages_fixture.hpp"

namespace {

using namespace screen;
using platform::ScriptExhausted;
using velkor_test::contains;

class DecryptTest : public velkor_test::MessagesTest {
  protected:
    void SetUp() override {
        MessagesTest::SetUp();
        letter = dir.write("messages/letter.asc", "-----BEGIN PGP MESSAGE-----\n").string();
        // Ending these variables here keeps one run's plaintext out of the next: PGP writes one
        // only if plaintext_written is called after this SetUp.
        writes_text.reset();
        writes.reset();
    }
    // PGP writes the plaintext next to the letter while it runs.
    void plaintext_written() {
        // This sets variables only; the file appears when PGP runs, so the call has to come before
        // the one under test. The path is the letter's without its .asc, which is where the
        // plaintext is looked for afterwards.
        writes.emplace("VELKOR_PGP_WRITE", messages_dir + "/letter");
        writes_text.emplace("VELKOR_PGP_WRITE_TEXT", "Dear Anna,\nthe plan.\n");
    }

    std::string letter;
    // Optional, so that the variables outlast plaintext_written and end at the next SetUp or with
    // the test.
    std::optional<velkor_test::ScopedEnv> writes, writes_text;
};

// The help screen itself is a golden screen (options_screens_test.cpp).
TEST_F(DecryptTest, TheKeyThatClosesTheHelpScreen) {
    // Space closes it and toggles the highlighted option, whose mark shows on
    // the list put back; Enter closes it and runs PGP with the marks so far.
    keys().keys({key::f1, key::space});
    EXPECT_THROW(messages::decryption_options(letter), ScriptExhausted);
    EXPECT_EQ(char_at(15, 9), 251);
    EXPECT_EQ(text_at(31, 6, 18), "Decryption Options");
    EXPECT_FALSE(screen_saved(1)) << "the help screen's snapshot is discarded";
    SetUp();
    keys().keys({key::space, key::down, key::f1, key::enter});
    end_pgp_screen();
    messages::decryption_options(letter);
    EXPECT_EQ(recorded_arguments(), "-d\n" + letter + "\n");
    // Esc or the right button that closes it closes only the help: the list
    // stays with its marks, and Esc after that leaves the list.
    for (const std::uint8_t closing : {key::esc, key::mouse_right_button}) {
        SetUp();
        keys().keys({key::space, key::f1, closing, key::down, key::space, key::enter});
        end_pgp_screen();
        messages::decryption_options(letter);
        EXPECT_EQ(recorded_arguments(), "-dp\n" + letter + "\n");
        EXPECT_FALSE(messages::options_aborted());
    }
}

TEST_F(DecryptTest, EscRunsNothingAlsoWhenItIsTheRightButton) {
    const std::uint8_t ways[][3] = {{key::esc, 0, 0},
                                    {key::space, key::esc, 0},
                                    {key::f1, key::esc, key::esc},
                                    {key::space, key::mouse_right_button, 0}};
    for (const auto& way : ways) {
        SetUp();
        plaintext_written();
        for (std::uint8_t k : way)
            if (k != 0) keys().keys({k});
        messages::decryption_options(letter);
        EXPECT_EQ(term().children_started, 0);
        EXPECT_TRUE(messages::options_aborted());
    }
}

// After PGP: the view question only when PGP succeeded, wrote to a file and
// the plaintext is where it is expected.
TEST_F(DecryptTest, TheViewQuestionFollowsOnlyASuccessfulDecryptionIntoAFile) {
    struct Case {
        const char* what;
        std::initializer_list<std::uint8_t> marks;  // keys on the list before Enter
        const char* pgp_exit;
        bool plaintext;  // PGP writes it
        bool older;      // a file of that name was there before PGP ran
        bool question;
        char shown;  // the answer shown first
    };
    const Case cases[] = {
        // Asked only after PGP wrote the plaintext in this run: Y first.
        {"no options", {}, "0", true, false, true, 'Y'},
        {"over an older plaintext", {}, "0", true, true, true, 'Y'},
        {"signature kept", {key::space}, "0", true, false, true, 'Y'},
        {"detach marked", {key::down, key::down, key::space}, "0", true, false, true, 'Y'},
        {"view only", {key::end, key::space}, "0", true, false, false, 0},
        {"wrong pass phrase", {}, "31", true, false, false, 0},
        {"no plaintext", {}, "0", false, false, false, 0},
        // For your eyes only, or an overwrite declined: PGP succeeds but
        // writes nothing, and the older file is not this message.
        {"an older plaintext left as it was", {}, "0", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        velkor_test::ScopedEnv exit("VELKOR_PGP_EXIT", c.pgp_exit);
        std::filesystem::remove(messages_dir + "/letter");
        if (c.older) dir.write("messages/letter", "An older letter.\n");
        if (c.plaintext) plaintext_written();
        keys().keys(c.marks);
        keys().keys({key::enter});
        end_pgp_screen();
        if (!c.question) {
            EXPECT_NO_THROW(messages::decryption_options(letter)) << c.what;
            EXPECT_EQ(term().children_started, 1) << c.what;
            continue;
        }
        EXPECT_THROW(messages::decryption_options(letter), ScriptExhausted) << c.what;
        EXPECT_EQ(text_at(29, 22, 18), "View Message Now? ") << c.what << "\n" << dump();
        EXPECT_EQ(char_at(47, 22), c.shown) << c.what;
        EXPECT_EQ(attr_at(29, 22), 0x5F);
        EXPECT_EQ(attr_at(28, 21), 0x50);
    }
}

TEST_F(DecryptTest, YesShowsThePlaintextInTheViewer) {
    // Y, and Enter on the Y shown.
    for (std::uint8_t answer : {std::uint8_t{'y'}, key::enter}) {
        SetUp();
        plaintext_written();
        keys().keys({key::enter});
        end_pgp_screen();
        keys().keys({answer});
        EXPECT_THROW(messages::decryption_options(letter), ScriptExhausted) << int{answer};
        EXPECT_EQ(text_at(2, 2, 10), "Dear Anna,") << dump();
        EXPECT_TRUE(contains(row_text(1), "V E L K O R"));
    }
    // No and Esc show nothing.
    for (std::uint8_t answer : {std::uint8_t{'n'}, key::esc}) {
        SetUp();
        plaintext_written();
        keys().keys({key::enter});
        end_pgp_screen();
        keys().keys({answer});
        EXPECT_NO_THROW(messages::decryption_options(letter)) << int{answer};
    }
}

TEST_F(DecryptTest, AMissingFileIsChosenInPgpsDirectory) {
    // The only file put in PGP's directory, so the path expected below shows that the chooser
    // looked there and not among the messages.
    dir.write("pgp/mail.asc", "x\n");
    EXPECT_THROW(messages::decryption_options(messages_dir + "/nothing.asc"), ScriptExhausted);
    EXPECT_TRUE(row_holds(3, " Choose Encrypted File ")) << dump();
    EXPECT_TRUE(row_holds(5, "*.asc *.pgp *.txt *.doc")) << dump();
    SetUp();
    // Alt-O takes the file in the chooser and Enter then leaves the options screen with nothing
    // marked.
    keys().keys({key::alt_o, key::enter});
    end_pgp_screen();
    messages::decryption_options("nothing.asc");
    EXPECT_EQ(recorded_arguments(), pgp_dir + "/mail.asc\n");  // the path alone
    // Cancelled: nothing runs.
    SetUp();
    keys().keys({key::esc});
    messages::decryption_options("nothing.asc");
    EXPECT_EQ(term().children_started, 0);
}

TEST_F(DecryptTest, DecryptMessageChoosesAmongTheEncryptedFiles) {
    // Lies beside letter.asc in the message directory, so its absence from the list shows that the
    // chooser leaves it out.
    dir.write("messages/a.txt", "not offered\n");
    EXPECT_THROW(messages::decrypt_message(), ScriptExhausted);
    EXPECT_TRUE(row_holds(3, " Choose an Encrypted File ")) << dump();
    EXPECT_FALSE(row_holds(8, "a.txt")) << dump();
    SetUp();
    // One key for each stage after the choice: Alt-O takes the letter, Space marks the first
    // option and Enter starts PGP with -d.
    keys().keys({key::alt_o, key::space, key::enter});
    end_pgp_screen();
    messages::decrypt_message();
    EXPECT_EQ(recorded_arguments(), "-d\n" + letter + "\n");
    SetUp();
    keys().keys({key::esc});
    messages::decrypt_message();
    EXPECT_EQ(term().children_started, 0);
}

// A path of thousands of characters reaches PGP whole.
TEST_F(DecryptTest, ALongChosenPathIsDecryptedWhole) {
    std::string folders = "messages/";
    for (int i = 0; i < 12; ++i)
        folders += std::string(250, static_cast<char>('a' + i)) + "/";
    const std::string deep = dir.make_dir(folders);
    const std::string long_letter = dir.write(folders + "letter.asc", "x\n").string();
    ASSERT_GT(long_letter.size(), 3000u);
    pgp_runner::settings().message_dir = deep;
    keys().keys({key::alt_o, key::space, key::enter});
    end_pgp_screen();
    messages::decrypt_message();
    EXPECT_EQ(recorded_arguments(), "-d\n" + long_letter + "\n");
}

}  // namespace
