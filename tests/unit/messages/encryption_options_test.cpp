#include "messages/encryption_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "keys/recipient_string.hpp"
#include "messages/decrypt_message.hpp"
#include "screen/keys.hpp"
#include "screen/snapshots.hpp"
#include "unit/messages/messages_fixture.hpp"

namespace {

using namespace screen;

class EncryptionOptionsTest : public velkor_test::MessagesTest {
  protected:
    // The recipient string is shared through a reference, so it is written afresh for each case.
    // Quotes keep "Alice Smith" one word, and a blank ends each recipient, the last one too.
    void SetUp() override {
        MessagesTest::SetUp();
        keys::recipient_string() = "\"Alice Smith\" \"Bob Jones\" ";
        message = dir.write("messages/letter.txt", "Dear Alice,\n").string();
    }
    std::string message;
};

// The marks made on the screen reach PGP as the letters, the file and each
// recipient as one word; the key that closes the help counts as pressed.
TEST_F(EncryptionOptionsTest, TheMarksReachPgp) {
    struct Case {
        std::initializer_list<std::uint8_t> keys;
        std::string expected;
    };
    const std::string tail = message + "\nAlice Smith\nBob Jones\n";
    const Case cases[] = {
        {{key::enter}, "-ate\n" + tail},
        {{key::space, key::enter}, "-atse\n" + tail},
        {{key::space, key::down, key::space, key::enter}, "-atswe\n" + tail},
        {{key::space, key::end, key::space, key::enter}, "-sats\n+clearsig=on\n" + tail},
        {{key::down, key::f1, key::space, key::f1, key::enter}, "-atwe\n" + tail},
        // Esc or the right button that closes the help closes only the help:
        // the list stays, with its marks.
        {{key::space, key::f1, key::esc, key::down, key::space, key::enter}, "-atswe\n" + tail},
        {{key::space, key::f1, key::mouse_right_button, key::enter}, "-atse\n" + tail},
    };
    for (const Case& c : cases) {
        SetUp();
        keys().keys(c.keys);
        end_pgp_screen();
        messages::encryption_options(message);
        EXPECT_EQ(recorded_arguments(), c.expected);
        EXPECT_FALSE(screen_saved(1));
    }
}

TEST_F(EncryptionOptionsTest, EscRunsNothingAndALaterScreenRunsAgain) {
    for (std::uint8_t k : {key::esc, key::mouse_right_button}) {
        SetUp();
        keys().keys({k});
        messages::encryption_options(message);
        EXPECT_EQ(term().children_started, 0);
    }
    // Esc here keeps neither a later encryption nor a decryption from running.
    keys().keys({key::enter});
    end_pgp_screen();
    messages::encryption_options(message);
    EXPECT_EQ(term().children_started, 1);
    const std::string letter = dir.write("messages/letter.asc", "x\n").string();
    keys().keys({key::esc});
    messages::encryption_options(message);
    keys().keys({key::enter});
    end_pgp_screen();
    messages::decryption_options(letter);
    EXPECT_EQ(term().children_started, 2);
}

}  // namespace
