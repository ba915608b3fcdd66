// The two options screens, encryption's and decryption's, and their help
// screens: each one a golden screen (tests/golden/), the cells and colours
// the screen shows while it waits, against the file.
#include <gtest/gtest.h>

#include <string>

#include "keys/recipient_string.hpp"
#include "messages/decrypt_message.hpp"
#include "messages/encryption_options.hpp"
#include "platform/console.hpp"
#include "support/golden_screen.hpp"
#include "unit/messages/messages_fixture.hpp"

namespace {

class OptionsScreens : public velkor_test::MessagesTest {
  protected:
    void SetUp() override {
        MessagesTest::SetUp();
        keys::recipient_string() = "\"Alice Smith\" \"Bob Jones\" ";
        message = dir.write("messages/letter.txt", "Dear Alice,\n").string();
        letter = dir.write("messages/letter.asc", "-----BEGIN PGP MESSAGE-----\n").string();
    }
    std::string message, letter;
};

TEST_F(OptionsScreens, ShowWhatTheirGoldenScreensHold) {
    struct Case {
        const char* golden;
        bool encrypting;  // encryption's options, or decryption's
    };
    const Case cases[] = {
        {"encryption_options", true},
        {"encryption_options_help", true},
        {"decryption_options", false},
        {"decryption_options_help", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        SetUp();
        velkor_test::expect_golden_screen(term(), c.golden, [&] {
            if (c.encrypting)
                messages::encryption_options(message);
            else
                messages::decryption_options(letter);
        });
        EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
        EXPECT_EQ(term().children_started, 0);
    }
}

}  // namespace
