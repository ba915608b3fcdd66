// A terminal taller than 25 rows: the key browser's list and recipient
// selection show more entries, and the rest of their screens moves down as
// a block; the mouse finds the moved windows; a resize lays the screen out
// again with the marks and the highlight kept, and 80x25 is as before.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keys/choose_recipients.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_browser_state.hpp"
#include "keys/key_data.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "screen/keys.hpp"
#include "screen/tag_list.hpp"
#include "support/mouse_script.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::fingerprint_for;
using keys_test::TestKey;
using velkor_test::MouseScript;

// Twenty persons, "Person 01" to "Person 20".
std::vector<TestKey> twenty() {
    std::vector<TestKey> ring;
    for (unsigned i = 1; i <= 20; ++i) {
        char name[64];
        char id[16];
        std::snprintf(name, sizeof name, "Person %02u <p%02u@example.org>", i, i);
        std::snprintf(id, sizeof id, "%08X", 0xA0000000u + i);
        ring.push_back({name, id, fingerprint_for(i), "marginal", "complete"});
    }
    return ring;
}

class TallerScreenTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        pgp_runner::settings().pgp_dir = dir.str();
        pgp_runner::settings().key_ring = dir / "pubring.pgp";
        keys_test::use_keys(twenty());
    }
    void TearDown() override {
        term().set_size(80, 25);
        KeysScreenTest::TearDown();
    }
    void browse() { EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted); }
    // The whole screen as text, a row a line.
    static std::string screen_text() {
        std::string all;
        for (int row = 1; row <= platform::screen_height(); ++row)
            all += row_text(row) + "\n";
        return all;
    }
};

TEST_F(TallerScreenTest, TheBrowsersListTakesTheExtraRowsAndTheRestMovesDown) {
    term().set_size(80, 35);  // ten rows more
    browse();
    ASSERT_EQ(platform::screen_height(), 35);
    // The list: fifteen entries, rows 2 to 16, its frame to row 17.
    EXPECT_EQ(char_at(1, 1), 218);
    EXPECT_EQ(value_at(5, 16, 9), "Person 15");
    EXPECT_EQ(char_at(1, 17), 192);
    EXPECT_EQ(char_at(16, 16), 25) << "more below";
    // The legend stays at the top; under it the extra rows are blue.
    EXPECT_EQ(value_at(33, 2, 9), "F1 - Help");
    EXPECT_TRUE(area_has_attr(17, 8, 80, 17, 0x1F));
    // The details box and the bottom line, ten rows down.
    EXPECT_EQ(char_at(1, 18), 218);
    EXPECT_EQ(char_at(80, 34), 217);
    EXPECT_EQ(value_at(8, 19, 8), "UserID:");
    EXPECT_EQ(value_at(16, 19), "Person 01");
    EXPECT_EQ(value_at(61, 20, 8), "A0000001");
    EXPECT_EQ(value_at(1, 35),
              "Spacebar to checkmark UserID - Arrow or mouse to view keys - ESC to quit");

    // The mouse: a click on the fourteenth entry shows it; a click in the
    // details box is no click outside the windows (that is F5's).
    SetUp();
    term().set_size(80, 35);
    MouseScript mouse(term());
    mouse.click(10, 15);
    mouse.click(40, 30);
    browse();
    EXPECT_EQ(value_at(16, 19), "Person 14");
    EXPECT_EQ(text_at(18, 3, 30).find("Choose a PGP Key Ring File"), std::string::npos);
    SetUp();
    term().set_size(80, 35);
    MouseScript(term()).click(40, 35);  // the bottom line: outside the windows
    browse();
    EXPECT_NE(screen_text().find("Choose a PGP Key Ring File"), std::string::npos);
}

TEST_F(TallerScreenTest, AResizeLaysTheBrowserOutAgainWithItsMarksAndKey) {
    browse();
    const std::string at_80x25 = screen_text();

    SetUp();
    keys().keys({key::down, ' '});
    term().push_resize(80, 30);
    keys().keys({key::down});
    browse();
    EXPECT_EQ(platform::screen_height(), 30);
    EXPECT_EQ(value_at(5, 11, 9), "Person 10") << "ten entries shown";
    EXPECT_EQ(char_at(3, 3), 251) << "Person 02 keeps its mark";
    EXPECT_EQ(value_at(16, 14), "Person 03") << "the details five rows down";
    EXPECT_EQ(char_at(2, 4), 16);

    // Back to 80x25: the screen is the one of 80x25 again.
    SetUp();
    term().push_resize(80, 40);
    term().push_resize(80, 25);
    browse();
    EXPECT_EQ(platform::screen_height(), 25);
    EXPECT_EQ(screen_text(), at_80x25);
}

TEST_F(TallerScreenTest, RecipientSelectionTakesTheExtraRowsToo) {
    term().set_size(80, 30);
    keys().keys({key::end, ' '});
    EXPECT_THROW(keys::choose_recipients(compose), platform::ScriptExhausted);
    // Eleven persons, rows 11 to 21; the key line five rows down.
    EXPECT_EQ(value_at(30, 11, 9), "Person 10");
    EXPECT_EQ(value_at(30, 21, 9), "Person 20");
    EXPECT_EQ(char_at(28, 21), 251);
    EXPECT_EQ(value_at(1, 29), "F1 Help  -  Spacebar toggles on/off  -  ENTER when finished");
    EXPECT_EQ(value_at(26, 9, 18), "Choose Recipients:");

    // A resize keeps the marks and the person highlighted.
    SetUp();
    keys().keys({key::down, ' '});
    term().push_resize(80, 33);
    keys().keys({key::enter});
    keys::choose_recipients(compose);
    EXPECT_EQ(composed_for, "0xA0000002 ");
}

}  // namespace
