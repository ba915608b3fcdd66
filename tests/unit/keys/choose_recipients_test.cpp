// Recipient selection, headless: the screen, every entry offered, the
// recipient string of key IDs in list order, Esc, nothing marked, F1, more
// recipients than fit, and no key data.

#include "keys/choose_recipients.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codec/text.hpp"
#include "keys/key_data.hpp"
#include "keys/user_id_list.hpp"
#include "keys_screen_test.hpp"
#include "platform/console.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"
#include "screen/tag_list.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::fingerprint_for;
using keys_test::TestKey;
using velkor_test::HeadlessTest;
using velkor_test::KeyScript;

// Drives the recipient list with scripted keystrokes and checks the drawn cells and what reaches
// the compose callback. The fixture loads a ring built here, a test queues its keys, and run()
// then plays them until the selection returns or asks for a key the script lacks. Key IDs count up
// from A0000000 in list order, so an expected recipient string can be read off the positions.
// Boxes that are gone by the time run() returns are caught by an on_present hook, which has to be
// installed before run().
std::vector<TestKey> ring_of(const std::vector<std::string>& user_ids) {
    std::vector<TestKey> ring;
    unsigned n = 0;
    for (const std::string& uid : user_ids) {
        char id[16];
        std::snprintf(id, sizeof id, "%08X", 0xA0000000u + n);
        ring.emplace_back(uid, id, fingerprint_for(++n));
    }
    return ring;
}

// The order matters: Anna gets A0000000, Bruno A0000001, Chidi A0000002 and Dora A0000003, and the
// expected strings below rely on it.
const std::vector<std::string> four = {
    "Anna Lindqvist <anna@example.org>", "Bruno Marek <bruno@example.net>",
    "Chidi Okafor <chidi@example.com>", "Dora Wexler <dora@example.net>"};

class ChooseRecipientsTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        keys_test::use_keys(ring_of(four));
    }
    void run() { keys::choose_recipients(compose); }
};

TEST_F(ChooseRecipientsTest, TheScreenAndEveryEntryOffered) {
    // With no key scripted, the list is drawn and the first wait for input throws, which leaves
    // the screen in place for the checks.
    EXPECT_THROW(run(), platform::ScriptExhausted);
    EXPECT_EQ(text_at(26, 9, 18), "Choose Recipients:");
    EXPECT_EQ(attr_at(26, 9), 0x0B);
    const std::string keys_line = "F1 Help  -  Spacebar toggles on/off  -  ENTER when finished";
    // 40 - 59 / 2 is 11, so the 59 characters take columns 11 to 69.
    EXPECT_EQ(text_at(40 - 59 / 2, 24, 59), keys_line);
    EXPECT_EQ(attr_at(40 - 59 / 2, 24), 0x0E);
    EXPECT_EQ(attr_at(1, 24), 0x0E);
    // The list from column 26, row 10: all four entries, the last one too.
    EXPECT_EQ(char_at(26, 10), 218);
    // The corners in rows 10 and 15 leave rows 11 to 14, exactly one for each of the four entries.
    EXPECT_EQ(char_at(26, 15), 192);
    EXPECT_EQ(text_at(27, 11, 17), "\x10  Anna Lindqvist");
    EXPECT_EQ(text_at(30, 14, 11), "Dora Wexler");
    // The name starts at column 30 and is 14 characters long, so column 44 is the first cell after
    // it.
    EXPECT_EQ(char_at(44, 11), ' ') << "no right marker";
}

TEST_F(ChooseRecipientsTest, OneKeyIsOfferedToo) {
    // Replaces the four keys loaded by SetUp().
    keys_test::use_keys(ring_of({"Solo Person <solo@x>"}));
    keys().keys({' ', key::enter});
    run();
    EXPECT_EQ(composed_for, "0xA0000000 ");
}

TEST_F(ChooseRecipientsTest, TheMarkedNamesInListOrder) {
    struct Case {
        std::vector<std::uint8_t> keys;
        std::string recipients;
    };
    // The first case marks Dora, Anna, then Chidi, yet the IDs come out in list order. The second
    // marks Anna and Bruno and goes back to unmark Anna, so Bruno alone is left; marks from the
    // first case must not carry over.
    const std::vector<Case> cases = {
        {{key::end, ' ', key::home, ' ', key::down, key::down, ' ', key::enter},
         "0xA0000000 0xA0000002 0xA0000003 "},
        {{' ', key::down, ' ', key::up, ' ', key::enter}, "0xA0000001 "},
    };
    for (const Case& c : cases) {
        composed = 0;
        for (std::uint8_t k : c.keys)
            keys().keys({k});
        run();
        EXPECT_EQ(composed, 1);
        EXPECT_EQ(composed_for, c.recipients);
    }
}

// Esc and the right button cancel, marks or not: nothing is composed and
// no notice comes up.
TEST_F(ChooseRecipientsTest, EscAndTheRightButtonGoBackWithoutComposing) {
    for (const std::uint8_t ending : {key::esc, key::mouse_right_button}) {
        for (const bool marked : {true, false}) {
            SetUp();
            composed = 0;
            std::string shown;
            // Gathers the presented screens, so a notice that came and went would still be found.
            term().on_present = [&](const platform::CellGrid&) { shown += dump(); };
            if (marked) keys().keys({' ', key::down, ' '});
            keys().keys({ending});
            run();
            EXPECT_EQ(composed, 0) << int{ending} << marked;
            EXPECT_TRUE(keys::recipients_aborted()) << int{ending} << marked;
            EXPECT_EQ(shown.find("There are no recipients checkmarked!"), std::string::npos);
        }
    }
}

TEST_F(ChooseRecipientsTest, NothingMarkedShowsTheNoticeUntilAKeyOrTheTimeOut) {
    std::string notice;
    term().on_present = [&](const platform::CellGrid&) {
        // Both corners are tested so that the text is read only while a box of this size is up.
        if (char_at(22, 12) == 218 && char_at(60, 14) == 217) notice = text_at(23, 13, 36);
    };
    keys().keys({key::enter});
    const auto start = platform::now_ms();
    run();
    EXPECT_EQ(notice, "There are no recipients checkmarked!");
    // No key follows Enter in the script, so the notice has to end by itself.
    EXPECT_EQ(platform::now_ms() - start, 3900);
    EXPECT_EQ(composed, 0);
    // The hook writes to a local variable and must not outlive it.
    term().on_present = nullptr;

    keys().keys({key::enter});
    // The key comes at 1000, well before the 3900 measured above; had the notice timed out first,
    // the key would be left in the script.
    keys().type('x', 1000);
    run();
    EXPECT_EQ(term().scripted_left(), 0u) << "the key ended the notice";
}

TEST_F(ChooseRecipientsTest, F1ShowsTheHelp) {
    std::vector<std::string> help;
    term().on_present = [&](const platform::CellGrid&) {
        // Keeps the first help screen seen; row 10 is left out of the rows compared.
        if (help.empty() && char_at(10, 7) == 218)
            for (int row : {9, 11, 12, 13, 14, 15, 16})
                help.push_back(codec::trimmed(text_at(11, row, 59)));
    };
    keys().keys({key::f1});
    keys().type('x', 100);
    // The key before this closes the help; Esc then leaves the list so that run() returns.
    keys().keys({key::esc});
    run();
    term().on_present = nullptr;
    EXPECT_EQ(help, (std::vector<std::string>{
                        "Selection of Message Recipients",
                        "Use the spacebar to toggle the persons you want to send",
                        "a PGP-encrypted message to.",
                        "R: a revoked key, D: a disabled key; neither can be chosen.",
                        "When you are finished selecting the recipients of your",
                        "message, press ENTER to continue.  Press ESC to abort.",
                        "Press / or Ctrl-F to find a person, Ctrl-N for the next."}));
}

TEST_F(ChooseRecipientsTest, MoreRecipientsThanFitAreRefusedWithABox) {
    std::vector<std::string> many;
    for (int i = 0; i < 400; ++i)
        many.push_back("Somebody With A Long Name " + std::to_string(i) + " <x@y>");
    keys_test::use_keys(ring_of(many));
    std::string box;
    term().on_present = [&](const platform::CellGrid&) {
        if (char_at(10, 7) == 218 && char_at(70, 14) == 217)
            box = codec::trimmed(text_at(11, 9, 59)) + "|" +
                  codec::trimmed(text_at(11, 11, 59)) + "|" +
                  codec::trimmed(text_at(11, 12, 59));
    };
    // 372 key IDs fit in 4,096 characters; 400 do not.
    for (int i = 0; i < 400; ++i)
        keys().keys({' ', key::down});
    keys().keys({key::enter});
    run();
    term().on_present = nullptr;
    EXPECT_EQ(composed, 0);
    // The refusal leaves no partial list of the IDs that would have fitted.
    EXPECT_EQ(keys::recipient_string().str(), "");
    EXPECT_EQ(box,
              "Too Many Recipients|The checkmarked recipients do not all fit|"
              "on PGP's command line: nothing has been done.");

    // 372 of them fit.
    for (int i = 0; i < 372; ++i)
        keys().keys({' ', key::down});
    // The refused run's marks must be gone by now: otherwise these spacebars would clear 372 of
    // the 400 and leave 28.
    keys().keys({key::enter});
    run();
    EXPECT_EQ(composed, 1);
    // Each ID takes 11 characters, "0x", eight digits and a blank: 372 make 4,092, and one more
    // would make 4,103.
    EXPECT_EQ(composed_for.size(), 372u * 11u);
}

TEST_F(ChooseRecipientsTest, NoKeyDataShowsTheErrorScreen) {
    // Empty listings replace the ring from SetUp(); the one scripted key is used up by the error
    // screen.
    keys::parse_key_listings(keyring::Listings{});
    keys().type('x');
    run();
    EXPECT_EQ(term().scripted_left(), 0u);
    EXPECT_EQ(composed, 0);
}

}  // namespace
