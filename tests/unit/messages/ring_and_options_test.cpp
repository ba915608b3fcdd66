// The ring on screen is the ring every message run works on: encryption
// and decryption name it to PGP; and the encryption options refuse "view
// on-screen only" together with a clear signature, which PGP cannot make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/text.hpp"
#include "keys/recipient_string.hpp"
#include "messages/decrypt_message.hpp"
#include "messages/encryption_options.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "unit/messages/messages_fixture.hpp"

namespace {

using namespace screen;

class RingAndOptionsTest : public velkor_test::MessagesTest {
  protected:
    void SetUp() override {
        MessagesTest::SetUp();
        keys::recipient_string() = "0x5A3C19E7 ";
        message = dir.write("messages/letter.txt", "Dear Alice,\n").string();
        cipher = dir.write("messages/letter.asc", "-----BEGIN PGP MESSAGE-----\n").string();
    }
    std::string message, cipher;
};

// A ring chosen with F5 (or VelkorKeyFile) reaches PGP as its PubRing; so
// does the default ring once a listing said that PGP knows the setting.
TEST_F(RingAndOptionsTest, TheRingShownIsTheRingPgpUses) {
    const std::string second = pgp_dir + "/second.pgp";
    pgp_runner::settings().key_ring = second;
    keys().keys({key::enter});
    end_pgp_screen();
    messages::encryption_options(message);
    EXPECT_EQ(recorded_arguments(), "-ate\n" + message + "\n0x5A3C19E7\n+pubring=" + second + "\n");

    keys().keys({key::enter});
    end_pgp_screen();
    messages::decryption_options(cipher);
    EXPECT_EQ(recorded_arguments(), cipher + "\n+pubring=" + second + "\n");

    // PGP's own default ring, before any listing: as PGP takes it anyway,
    // and a PGP 2.3a would refuse the setting.
    pgp_runner::settings().key_ring = pgp_dir + "/pubring.pgp";
    keys().keys({key::enter});
    end_pgp_screen();
    messages::decryption_options(cipher);
    EXPECT_EQ(recorded_arguments(), cipher + "\n");
}

TEST_F(RingAndOptionsTest, EyesOnlyAndAClearSignatureAreRefusedTogether) {
    std::vector<std::string> boxes;
    term().on_present = [&boxes](const platform::CellGrid&) {
        if (char_at(10, 7) != 218 || char_at(70, 20) != 217) return;
        std::string box = codec::trimmed(text_at(11, 9, 59));
        for (int row = 11; row <= 16; ++row)
            box += "|" + codec::trimmed(text_at(11, row, 59));
        if (boxes.empty() || boxes.back() != box) boxes.push_back(box);
    };
    struct Case {
        std::vector<std::uint8_t> keys;
        std::string options;
    };
    const std::vector<Case> cases = {
        // eyes only, then clear sign (refused): encrypted for the eyes only
        {{key::down, key::down, ' ', key::down, ' ', 'x', key::enter}, "-atme"},
        // clear sign, then eyes only (refused): clear-signed
        {{key::end, ' ', key::up, ' ', 'x', key::enter}, "-sat\n+clearsig=on"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        end_pgp_screen();
        messages::encryption_options(message);
        EXPECT_EQ(recorded_arguments(), c.options + "\n" + message + "\n0x5A3C19E7\n");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0],
                  "Eyes Only or Clear Signature|PGP cannot clear-sign a message for the|"
                  "recipient's eyes only: a clear signature is text|that anyone can read and "
                  "keep.||Choose one of the two.|");
    }
    term().on_present = nullptr;
}

}  // namespace
