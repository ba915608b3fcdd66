#include "messages/encryption_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "keys/recipient_string.hpp"
#include "messages/decrypt_message.hpp"
#include "messages/options_screen.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "screen/snapshots.hpp"
#include "unit/messages/messages_fixture.hpp"

namespace {

using namespace screen;
using platform::ScriptExhausted;

class EncryptionOptionsTest : public velkor_test::MessagesTest {
  protected:
    void SetUp() override {
        MessagesTest::SetUp();
        keys::recipient_string() = "\"Alice Smith\" \"Bob Jones\" ";
        message = dir.write("messages/letter.txt", "Dear Alice,\n").string();
    }
    std::string message;
};

TEST_F(EncryptionOptionsTest, TheOptionsScreen) {
    EXPECT_THROW(messages::encryption_options(message), ScriptExhausted);
    EXPECT_EQ(text_at(31, 6, 18), "Encryption Options");
    EXPECT_EQ(attr_at(31, 6), 0x0F);
    EXPECT_EQ(text_at(14, 24, 53), "spacebar toggles options on/off - ENTER when finished");
    EXPECT_TRUE(area_has_attr(1, 24, 80, 24, 0x0E));
    // The list: from column 18, row 8, as wide as its longest item + 1.
    EXPECT_EQ(char_at(18, 8), 218);
    EXPECT_EQ(char_at(61, 13), 217);
    EXPECT_EQ(attr_at(18, 8), 0x5E);
    const char* items[] = {"Sign the message with your secret key",
                           "Shred the original after encryption",
                           "Should recipient view on-screen only",
                           "Clear sign the message; no radix-64"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text_at(22, 9 + i, 37).substr(0, std::string(items[i]).size()), items[i]);
    EXPECT_EQ(char_at(19, 9), 16);
    EXPECT_EQ(char_at(60, 9), ' ');
    EXPECT_EQ(attr_at(25, 9), 0x4F);
    EXPECT_EQ(attr_at(25, 11), 0x57);
}

TEST_F(EncryptionOptionsTest, TheHelpScreen) {
    keys().keys({key::f1});
    EXPECT_THROW(messages::encryption_options(message), ScriptExhausted);
    EXPECT_EQ(char_at(1, 1), 218);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 2, 0x50));
    EXPECT_EQ(text_at(25, 3, 30), "Encryption Options Help Screen");
    EXPECT_EQ(attr_at(25, 3), 0x5F);
    struct Line {
        int row;
        std::uint8_t attr;
        std::string text;
    };
    const Line lines[] = {
        {5, 0x50, "Sign the Message with Your Secret Key  [-s]"},
        {6, 0x5E, "If you want the recipient(s) to be able to verify that you wrote this"},
        {7, 0x5E, "message, then you will want to sign it.  PGP will attach your signature"},
        {8, 0x5E, "to the ciphertext, allowing the recipient(s) to verify your signature."},
        {10, 0x50, "Shred the Plaintext After Encryption  [-w]"},
        {11, 0x5E, "Normally PGP does not delete the message when it creates the encrypted"},
        {12, 0x5E, "ciphertext, but this option allows you to completely shred it (so that"},
        {13, 0x5E, "no one can later undelete it) after encryption."},
        {15, 0x50, "Force Viewing On-Screen Only  [-m]"},
        {16, 0x5E, "This is an extra safeguard that forces the recipient(s) to view the"},
        {17, 0x5E, "decrypted plaintext on-screen only, rather than risk compromising the"},
        {18, 0x5E, "plaintext because the recipient(s) forgot to delete it."},
        {20, 0x50, "Clear Sign the Message  [clearsig=on]"},
        {21, 0x5E, "This option is for messages that do not need to be hidden from the public"},
        {22, 0x5E, "at large, but yet you want to let everyone know that it was indeed you"},
        {23, 0x5E, "that wrote it.  Announcements, bulletins, etc. all fall into this category."},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(text_at(3, l.row, static_cast<int>(l.text.size())), l.text);
        EXPECT_EQ(attr_at(3, l.row), l.attr) << l.row;
    }
}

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
