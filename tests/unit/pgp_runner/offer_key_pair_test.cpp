#include "pgp_runner/offer_key_pair.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using velkor_test::HeadlessTest;
using velkor_test::read_file;
using velkor_test::ScopedEnv;
using velkor_test::TempDir;
using velkor_test::contains;

class OfferKeyPairTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        screen::prepare_display();
        screen::reset_input_settings();
        pgp_runner::settings() = pgp_runner::Settings{};
        pgp_runner::settings().pgp_exe = VELKOR_RECORDING_PGP;
    }
    std::string recorded_arguments() const {
        const std::string all = read_file(record);
        const auto first = all.find('\n');
        return first == std::string::npos ? all : all.substr(first + 1);
    }

    // The order of these members matters: the record's path is built from the directory, and the
    // environment variable from that path.
    TempDir dir;
    std::string record = dir / "record";
    ScopedEnv recording{"VELKOR_PGP_RECORD", record};
};

TEST_F(OfferKeyPairTest, TheBoxItsTextsAndThePrompt) {
    term().push_char('n', 1000);
    EXPECT_FALSE(pgp_runner::offer_key_pair());
    // The box is gone from the current cells or may be, so the last presented screen is put back
    // for the cell checks to read.
    platform::cells() = term().presented;
    EXPECT_EQ(char_at(5, 5), 218);
    EXPECT_EQ(char_at(75, 16), 217);
    EXPECT_TRUE(area_has_attr(5, 5, 75, 6, 0x50));
    EXPECT_EQ(text_at(29, 7, 23), "PGP Key Ring Not Found!");
    EXPECT_EQ(attr_at(29, 7), 0x5F);
    const char* lines[] = {
        "The first step in using PGP is to create your \"key pair\" which",
        "consists of two files in the PGP directory:  SECRING.PGP and",
        "PUBRING.PGP.  They are your secret key ring and your public key",
        "ring, respectively.  To create them at this time answer \"yes\"",
        "below.  If you have already created a key pair, answer \"no\" and",
        "insure that the PGPPATH environment variable is set correctly.",
    };
    for (int i = 0; i < 6; ++i) {
        const std::string line = lines[i];
        EXPECT_EQ(text_at(8, 9 + i, static_cast<int>(line.size())), line);
        EXPECT_EQ(attr_at(8, 9 + i), 0x5E);
    }
    // The prompt: frame black on magenta, prompt white on magenta, field
    // black on light grey showing "Y" first.
    EXPECT_EQ(char_at(25, 21), 218);
    EXPECT_EQ(char_at(53, 23), 217);
    EXPECT_EQ(attr_at(25, 21), 0x50);
    EXPECT_EQ(text_at(26, 22, 26), "Create Your Key Pair Now? ");
    EXPECT_EQ(attr_at(26, 22), 0x5F);
    EXPECT_EQ(char_at(52, 22), 'Y');
    EXPECT_EQ(attr_at(52, 22), 0x70);
    EXPECT_EQ(term().children_started, 0);
}

TEST_F(OfferKeyPairTest, AnswersAndWhatTheyRun) {
    struct Case {
        const char* what;
        const char* keys;
        bool result;
    };
    const Case cases[] = {
        {"y", "y", true},
        {"Y", "Y", true},
        {"Enter takes the Y shown first", "\r", true},
        {"N", "N", false},
        {"Esc does nothing", "\x1bn", false},
    };
    for (const Case& c : cases) {
        SetUp();
        // In "\x1bn" the hex escape ends before the n, which is no hex digit: the keys are Esc and
        // then n, and it is the n that answers.
        term().push_text(c.keys);
        term().push_char('x', 1000);  // PGP's last screen
        EXPECT_EQ(pgp_runner::offer_key_pair(), c.result) << c.what;
        EXPECT_EQ(term().children_started, c.result ? 1 : 0) << c.what;
        if (c.result) {
            EXPECT_EQ(recorded_arguments(), "-kg\n") << c.what;
        }
        // Without an old record, the arguments read in the next case can only come from its own
        // run.
        std::remove(record.c_str());
    }
}

TEST_F(OfferKeyPairTest, TheRightButtonIsRefused) {
    // The right button goes down and up over the box and answers nothing; the n after it is what
    // ends the question.
    term().push_mouse(40, 13);
    term().push_mouse(40, 13, false, true);
    term().push_mouse(40, 13, false, false);
    term().push_char('n');
    EXPECT_FALSE(pgp_runner::offer_key_pair());
    EXPECT_GE(term().beeps, 1);
}

TEST_F(OfferKeyPairTest, TrueEvenWhenPgpCannotBeStarted) {
    // The folder "missing" does not exist, hence DOS error 3 and not 2. The result tells that the
    // user said yes, not that PGP ran, and the second key ends the wait after the error message.
    pgp_runner::settings().pgp_exe = dir / "missing/pgp";
    term().push_char('y');
    term().push_char('x', 1000);
    EXPECT_TRUE(pgp_runner::offer_key_pair());
    EXPECT_TRUE(contains(term().console_text, "DOS error #3"));
}

TEST_F(OfferKeyPairTest, MonochromeKeepsTheWidgetColours) {
    term().set_colour(false);
    // SetUp has already prepared the display in colour, so both calls are repeated once colour is
    // off.
    screen::prepare_display();
    screen::reset_input_settings();
    term().push_char('n', 1000);
    pgp_runner::offer_key_pair();
    platform::cells() = term().presented;
    EXPECT_EQ(attr_at(25, 21), 0x0F);
    EXPECT_EQ(attr_at(26, 22), 0x0F);
    EXPECT_EQ(attr_at(52, 22), 0x70);
}

}  // namespace
