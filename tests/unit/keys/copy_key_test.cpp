// F6 in the key browser: the menu, what each item hands to the terminal's
// clipboard, the row that says so, and the public key extracted by PGP into
// a private folder that is gone afterwards.

#include "keys/copy_key.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keys/key_browser.hpp"
#include "keys/key_data.hpp"
#include "keys_screen_test.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/headless_backend.hpp"
#include "screen/keys.hpp"
#include "screen/snapshots.hpp"
#include "support/temp_dir.hpp"
#include "test_ring.hpp"

namespace {

using namespace screen;
using keys_test::fingerprint_for;
using keys_test::TestKey;

const std::string block =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\n"
    "Version: 2.6.3i\n"
    "\n"
    "mAMEAAA=\n"
    "=WgXR\n"
    "-----END PGP PUBLIC KEY BLOCK-----\n";

class CopyKeyTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        TestKey disabled{"Chidi Okafor <chidi@example.com>", "9E01F6A8", fingerprint_for(2)};
        disabled.disabled = true;
        keys_test::use_keys(
            {{"Anna Lindqvist <anna@example.org>", "5A3C19E7", fingerprint_for(4)}, disabled});
        // A PGP that writes the key file as genuine PGP 2.6.3i does, its
        // listing before the block, and logs its words.
        dir.write("bin/pgp",
                  "#!/bin/sh\n"
                  "printf '%s\\n' \"$*\" >> \"" +
                      (dir / "log") +
                      "\"\n"
                      "[ \"$1\" = -kxa ] || exit 1\n"
                      "{ printf 'Type Bits/KeyID    Date       User ID\\n"
                      "pub  1024/5A3C19E7 1995/03/14 Anna\\n\\n'; printf '%s' '" +
                      block + "'; } > \"$3\"\n",
                  0700);
        pgp_runner::settings().pgp_exe = dir / "bin/pgp";
        pgp_runner::settings().key_ring = dir / "pubring.pgp";
        pgp_runner::settings().pgp_dir = dir.str();
    }
    void run_until_it_waits() {
        EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted);
    }
    std::vector<std::string> left_in_tmp() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
            names.push_back(e.path().filename());
        return names;
    }

    velkor_test::TempDir tmp;
    velkor_test::ScopedEnv tmpdir{"TMPDIR", tmp.str()};
};

TEST_F(CopyKeyTest, TheMenuAndWhatEachItemCopies) {
    keys().keys({key::f6});
    run_until_it_waits();
    EXPECT_EQ(value_at(29, 10, 21), "Copy to the Clipboard") << dump();
    EXPECT_EQ(value_at(30, 12, 20), "1   Copy key ID");
    EXPECT_EQ(value_at(30, 14, 20), "3   Copy public key");

    struct Case {
        std::uint8_t key;
        std::string copied;
        std::string row_25;
    };
    const std::vector<Case> cases = {
        {'1', "5A3C19E7", "Key ID 5A3C19E7 of Anna Lindqvist is on the clipboard."},
        {'2', fingerprint_for(4), "The fingerprint of Anna Lindqvist is on the clipboard."},
        {'3', block, "The public key of Anna Lindqvist is on the clipboard."},
    };
    for (const Case& c : cases) {
        SetUp();
        keys().keys({key::f6, c.key});
        run_until_it_waits();
        EXPECT_EQ(term().clipboard, c.copied);
        EXPECT_EQ(term().clipboard_copies, 1);
        EXPECT_EQ(value_at(1, 25), c.row_25);
        EXPECT_EQ(fg_at(40, 25), 10);
        EXPECT_EQ(value_at(16, 9), "Anna Lindqvist") << "the browser's screen is back";
        EXPECT_FALSE(screen_saved(9));
    }
    // PGP extracted the key on the ring shown into a folder of its own,
    // which is gone.
    const std::string log = velkor_test::read_file(dir / "log");
    EXPECT_EQ(log.substr(0, 16), "-kxa 0x5A3C19E7 ");
    EXPECT_NE(log.find(tmp.str() + "/velkor-key-"), std::string::npos) << log;
    EXPECT_NE(log.find("/key.asc " + (dir / "pubring.pgp") + " +pubring="), std::string::npos);
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{});
}

TEST_F(CopyKeyTest, NothingIsCopiedWhenItCannotBe) {
    // Esc leaves the menu.
    keys().keys({key::f6, key::esc});
    run_until_it_waits();
    EXPECT_EQ(term().clipboard_copies, 0);
    EXPECT_FALSE(screen_saved(9));

    // A terminal without a clipboard (the Linux console).
    SetUp();
    term().set_clipboard(false);
    keys().keys({key::f6, '1'});
    run_until_it_waits();
    EXPECT_EQ(value_at(1, 25),
              "This terminal has no clipboard that Velkor can reach: nothing copied.");

    // PGP finds no disabled key: a box says so and PGP is not run.
    SetUp();
    std::string box;
    term().on_present = [&](const platform::CellGrid&) {
        if (box.empty() && char_at(10, 7) == 218) box = value_at(11, 9, 59);
    };
    keys().keys({key::down, key::f6, '3'});
    keys().type('x', 100);
    run_until_it_waits();
    term().on_present = nullptr;
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(term().clipboard_copies, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "log"));

    // PGP fails: a box says why, nothing is left in TMPDIR.
    SetUp();
    dir.write("bin/pgp", "#!/bin/sh\nexit 3\n", 0700);
    box.clear();
    term().on_present = [&](const platform::CellGrid&) {
        if (box.empty() && char_at(10, 7) == 218) box = value_at(11, 12, 59);
    };
    keys().keys({key::f6, '3'});
    keys().type('x', 100);
    run_until_it_waits();
    term().on_present = nullptr;
    EXPECT_EQ(box, "PGP ended with exit code 3.");
    EXPECT_EQ(term().clipboard_copies, 0);
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{});
    EXPECT_FALSE(screen_saved(9));
}

}  // namespace
