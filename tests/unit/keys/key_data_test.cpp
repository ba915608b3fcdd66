// The key data step: the wait box while PGP lists, the listings parsed into
// the run's key ring and wiped, and the key data error screens.

#include "keys/key_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/listing_stand_in.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

class KeyDataTest : public velkor_test::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        pgp_runner::settings() = pgp_runner::Settings{};
        pgp_runner::settings().pgp_dir = dir.str();
        pgp_runner::settings().pgp_exe = velkor_test::write_listing_stand_in(dir);
        pgp_runner::settings().key_ring = dir / "pubring.pgp";
        keys::free_key_lists();
    }
    void TearDown() override {
        keys::free_key_lists();
        pgp_runner::settings() = pgp_runner::Settings{};
        HeadlessTest::TearDown();
    }
    bool no_listing_left() const {
        for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
            if (fs::exists(dir / name)) return false;
        return true;
    }
    // Scripts n key presses, for the error screens a parse may show.
    void push_keys(int n) {
        for (int i = 0; i < n; ++i)
            term().push_char(' ', 10);  // one at a time, so that each waits
    }

    velkor_test::TempDir dir;
};

TEST_F(KeyDataTest, TheWaitBoxStandsWhilePgpLists) {
    const keyring::Listings listings = keys::gather_key_data();
    EXPECT_TRUE(listings.gathered_ok);
    EXPECT_EQ(term().children_started, 3);
    // The wait box was on the screen when PGP started, and stays there.
    for (const bool while_running : {true, false}) {
        if (while_running) platform::cells() = term().presented;
        EXPECT_EQ(char_at(20, 20), 218);
        EXPECT_EQ(char_at(60, 23), 217);
        EXPECT_EQ(attr_at(20, 20), 0x50);
        EXPECT_EQ(text_at(21, 21, 38), "Please wait... Gathering PGP data now.");
        EXPECT_EQ(text_at(21, 22, 38), "(this should take no more than 1 min.)");
        EXPECT_EQ(attr_at(21, 21), 0x5E);
        EXPECT_EQ(attr_at(40, 22), 0x5E);
        EXPECT_EQ(attr_at(19, 21), 0x07);  // the rest of the screen cleared
    }
    EXPECT_TRUE(no_listing_left());
}

// PGP writes its sign-on lines on standard error, on the console: the
// box is drawn and shown again after each listing run.
TEST_F(KeyDataTest, TheWaitBoxIsShownAgainAfterEachRun) {
    std::vector<int> shown_after;  // the runs ended when the box was shown
    term().on_present = [&](const platform::CellGrid& cells) {
        platform::CellGrid saved = platform::cells_view();
        platform::cells() = cells;
        if (!term().in_child && text_at(21, 21, 38) == "Please wait... Gathering PGP data now.")
            shown_after.push_back(term().children_started);
        platform::cells() = saved;
    };
    keys::gather_key_data();
    term().on_present = nullptr;
    for (int run = 1; run <= 3; ++run)
        EXPECT_NE(std::find(shown_after.begin(), shown_after.end(), run), shown_after.end())
            << "after run " << run;
}

// Genuine PGP's check asks to update trust values on a terminal it cannot
// have while it lists: a box says so and offers the check on the screen;
// No keeps the key data of the listings, Yes runs the check where PGP can
// ask, and the key data are gathered again.
TEST_F(KeyDataTest, AQuestionPgpCouldNotAskIsOfferedOnTheScreen) {
    pgp_runner::settings().pgp_exe = velkor_test::write_asking_stand_in(dir);
    bool offered = false;
    term().on_present = [&](const platform::CellGrid& cells) {
        platform::CellGrid saved = platform::cells_view();
        platform::cells() = cells;
        if (text_at(24, 8, 32) == "PGP Asks to Update Your Key Ring") offered = true;
        platform::cells() = saved;
    };
    term().push_char('n', 10);
    keys::parse_key_listings(keys::gather_key_data());
    EXPECT_TRUE(offered);
    EXPECT_EQ(term().scripted_left(), 0u) << "no error screen";
    EXPECT_EQ(term().children_started, 3);
    EXPECT_EQ(keys::key_data().key_list.size(), 4u);
    EXPECT_EQ(keys::key_data().trust_list.size(), 13u);
    EXPECT_TRUE(no_listing_left());

    offered = false;
    const velkor_test::ScopedEnv answer("STAND_IN_ANSWER", "y");
    term().push_char('y', 10);
    term().push_char(' ', 10);  // "Press any key to continue..." after the check
    keys::parse_key_listings(keys::gather_key_data());
    term().on_present = nullptr;
    EXPECT_TRUE(offered);
    EXPECT_EQ(term().scripted_left(), 0u);
    EXPECT_EQ(term().children_started, 3 + 3 + 1 + 3);
    const std::string ring = pgp_runner::settings().key_ring.str();
    const std::string calls = velkor_test::read_file(dir / "bin/calls");
    EXPECT_TRUE(velkor_test::contains(calls, "call [-kc] [*] [" + ring + "]\ncall [-kvc] [*] [" +
                                                 ring + "]\ncall [-kc] [*] [" + ring +
                                                 "]\ncall [-kv]"));
    EXPECT_TRUE(fs::exists(dir / "bin/updated"));
    EXPECT_EQ(keys::key_data().key_list.size(), 4u);
    EXPECT_TRUE(no_listing_left());
}

TEST_F(KeyDataTest, GatheredListingsParseIntoTheKeyData) {
    keys::parse_key_listings(keys::gather_key_data());
    const keyring::KeyRing& ring = keys::key_data();
    ASSERT_EQ(ring.key_list.size(), 4u);
    EXPECT_EQ(ring.key_list[3].user_id, "Anna Lindqvist <anna@example.org>");
    EXPECT_EQ(ring.fingerprint_list.size(), 4u);
    EXPECT_TRUE(ring.long_key_ids);
    EXPECT_TRUE(no_listing_left());

    // Freed, the lists are empty and the layout stays for the next parse.
    keys::free_key_lists();
    EXPECT_TRUE(keys::key_data().key_list.empty());
    EXPECT_TRUE(keys::key_data().trust_list.empty());
    EXPECT_TRUE(keys::key_data().long_key_ids);
    EXPECT_EQ(keys::key_data().layout, keyring::long_layout);
}

TEST_F(KeyDataTest, StaleListingsAreWipedBeforeAFailedStart) {
    for (const char* name : {"OUTPUT.1", "OUTPUT.2", "OUTPUT.3"})
        dir.write(name, "stale listing\n");
    pgp_runner::settings().pgp_exe = dir / "no-such-pgp";
    keys::parse_key_listings(keys::gather_key_data());
    EXPECT_EQ(keys::key_data().key_list.size(), 1u);
    EXPECT_EQ(keys::key_data().key_list[0].user_id, "Key ring error");
    EXPECT_EQ(keyring::key_count(keys::key_data()), 0);
    EXPECT_TRUE(no_listing_left());
}

// A listing that PGP could not write whole (its exit code says so) shows
// the gathering error with the reason, and no key ring: not the part of it
// that was written.
TEST_F(KeyDataTest, AFailedListingShowsTheErrorWithTheReason) {
    dir.write("bin/pgp",
              "#!/bin/sh\n"
              "here=$(dirname \"$0\")\n"
              "case \"$1\" in\n"
              "  -kv) cat \"$here/kv.txt\";;\n"
              "  -kc) head -c 300 \"$here/kc.txt\"; exit 3;;\n"
              "  -kvc) cat \"$here/kvc.txt\";;\n"
              "esac\n",
              0700);
    push_keys(1);
    keys::parse_key_listings(keys::gather_key_data());
    EXPECT_EQ(term().scripted_left(), 0u);
    EXPECT_EQ(term().children_started, 2);
    const platform::CellGrid waited = term().presented;  // the screen while it waited
    platform::cells() = waited;
    EXPECT_EQ(text_at(26, 3, 28), "PGP Key Data Gathering Error");
    const std::string reason = "Reason: \"pgp -kc\" ended with exit code 3 (OUTPUT.2).";
    const int col = 40 - static_cast<int>(reason.size()) / 2;
    EXPECT_EQ(text_at(col, 24, static_cast<int>(reason.size())), reason) << dump();
    EXPECT_EQ(fg_at(col, 24), 15);
    EXPECT_EQ(bg_at(col, 24), 5);
    EXPECT_EQ(keyring::key_count(keys::key_data()), 0);
    EXPECT_EQ(keys::key_data().key_list.size(), 1u);  // the "Key ring error" placeholder
    EXPECT_TRUE(no_listing_left());
}

TEST_F(KeyDataTest, ErrorScreenOncePerMissingHeaderLine) {
    dir.write("bin/kv.txt", "\n");
    dir.write("bin/kvc.txt", "\nKey ring: 'pubring.pgp'\n");
    push_keys(8);
    keys::parse_key_listings(keys::gather_key_data());
    EXPECT_EQ(8 - static_cast<int>(term().scripted_left()), 3);
    platform::cells() = term().presented;  // the screen while it waited
    EXPECT_EQ(text_at(26, 3, 28), "PGP Key Data Gathering Error");
}

TEST_F(KeyDataTest, WipeListingsAtTheEnd) {
    dir.write("OUTPUT.2", "left over\n");
    keys::wipe_listings();
    EXPECT_TRUE(no_listing_left());
    // With no PGP directory nothing is wiped: a file of that name elsewhere is not ours.
    pgp_runner::settings().pgp_dir = "";
    keys::wipe_listings();
}

}  // namespace
