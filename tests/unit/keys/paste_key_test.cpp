// F4's paste in the key browser: the box, a pasted public key block added
// with -ka from a private file in TMPDIR that is gone afterwards, and the
// pastes that are refused before PGP runs.

#include "keys/paste_key.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/input_event.hpp"
#include "keys/key_browser.hpp"
#include "keys/key_browser_state.hpp"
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

// A v4 Ed25519 public key as gpg 2.2 armors it.
const std::string block =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\n"
    "\n"
    "mDMEazwD8hYJKwYBBAHaRw8BAQdAm6Rl6dd7CKckAzJQwFWl7YuMGpim8CF3k0xm\n"
    "tHYFZHK0HlRlc3QgUGFzdGUgPHBhc3RlQGV4YW1wbGUub3JnPoiQBBMWCAA4FiEE\n"
    "6wn8D01Y6EozH+GSIT5BRk5B0BoFAms8A/ICGwMFCwkIBwIGFQoJCAsCBBYCAwEC\n"
    "HgECF4AACgkQIT5BRk5B0BqqhQEA3EwHM2OgMrSF4EerPlkfNtXnGJtRUTTJQVOW\n"
    "hDHAaCcBAImif11XkEQE4DToz3oafKtXuEUp45myTcpV5BMWF08D\n"
    "=XSB4\n"
    "-----END PGP PUBLIC KEY BLOCK-----\n";

// As the key decoder delivers a paste: each line end one CR.
std::string as_pasted(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '\r';
    return text;
}

class PasteKeyTest : public keys_test::KeysScreenTest {
  protected:
    void SetUp() override {
        KeysScreenTest::SetUp();
        const std::vector<TestKey> ring = {
            {"Anna Lindqvist <anna@example.org>", "5A3C19E7", fingerprint_for(4)}};
        const keyring::Listings l = keys_test::listings_of(ring);
        dir.write("bin/kv.txt", l.view.text);
        dir.write("bin/kc.txt", l.check.text);
        dir.write("bin/kvc.txt", l.fingerprints.text);
        // PGP lists the ring; -ka keeps what it was given to add, and how.
        dir.write("bin/pgp",
                  "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$*\" >> \"$here/log\"\n"
                  "case \"$1\" in\n"
                  "  -kv) cat \"$here/kv.txt\";;\n"
                  "  -kc) cat \"$here/kc.txt\";;\n"
                  "  -kvc) cat \"$here/kvc.txt\";;\n"
                  "  -ka) cp \"$2\" \"$here/added\"; stat -c %a \"$2\" > \"$here/mode\";;\n"
                  "esac\n",
                  0700);
        std::filesystem::remove(dir / "bin/log");
        pgp_runner::settings().pgp_exe = dir / "bin/pgp";
        pgp_runner::settings().pgp_dir = dir.make_dir("home");
        pgp_runner::settings().key_ring = dir / "home/pubring.pgp";
        keys::parse_key_listings(l);
    }
    void paste(const std::string& text) {
        term().push(codec::InputEvent::pasted(as_pasted(text), 0));
    }
    void run_until_it_waits() {
        EXPECT_THROW(keys::key_browser(compose), platform::ScriptExhausted);
    }
    std::string log() const { return velkor_test::read_file(dir / "bin/log"); }
    std::vector<std::string> left_in_tmp() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
            names.push_back(e.path().filename());
        return names;
    }

    velkor_test::TempDir tmp;
    velkor_test::ScopedEnv tmpdir{"TMPDIR", tmp.str()};
};

TEST_F(PasteKeyTest, APastedPublicKeyBlockIsAddedFromAPrivateFileThatIsThenGone) {
    keys().keys({key::f4});
    run_until_it_waits();
    EXPECT_EQ(value_at(30, 13, 22), "1   From a file");
    EXPECT_EQ(value_at(30, 14, 22), "2   Paste a key block");

    SetUp();
    keys().keys({key::f4, '2'});
    run_until_it_waits();
    EXPECT_EQ(value_at(8, 9, 65), "Paste a Public Key");
    EXPECT_EQ(attr_at(7, 8), 0x50);
    EXPECT_EQ(value_at(8, 12, 65), "from its line -----BEGIN PGP PUBLIC KEY BLOCK-----");

    // Words round the block stay out of the file.
    SetUp();
    keys().keys({key::f4, '2'});
    paste("My key:\n\n" + block + "\n-- \nAnna\n");
    keys().type('x', 1000);  // PGP's last screen
    run_until_it_waits();
    const std::string ring = dir / "home/pubring.pgp";
    const std::string all = log();
    const std::string first = all.substr(0, all.find('\n'));
    const std::string prefix = "-ka " + tmp.str() + "/velkor-paste-";
    ASSERT_EQ(first.substr(0, prefix.size()), prefix) << all;
    EXPECT_EQ(first.substr(prefix.size() + 6), ".asc " + ring + " +pubring=" + ring);
    EXPECT_EQ(velkor_test::read_file(dir / "bin/added"), block);
    EXPECT_EQ(velkor_test::read_file(dir / "bin/mode"), "600\n");
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{}) << "the file is gone";
    EXPECT_NE(all.find("\n-kv * " + ring), std::string::npos) << "the ring is listed again";
}

TEST_F(PasteKeyTest, WhatIsRefusedBeforePgpRuns) {
    const struct {
        std::string pasted;
        std::string title;
    } cases[] = {
        {"-----BEGIN PGP PRIVATE KEY BLOCK-----\n\nlFgE\n-----END PGP PRIVATE KEY BLOCK-----\n",
         "A Secret Key Block"},
        {[] {
             std::string changed = block;
             changed.replace(changed.find("hQEA3EwHM2"), 10, "hQEA3EwHM3");
             return changed;
         }(),
         "The Checksum Does Not Match"},
        {block.substr(0, 200), "The Armor Does Not Check Out"},
        {"-----BEGIN PGP MESSAGE-----\n\nhQ==\n-----END PGP MESSAGE-----\n",
         "Not a Public Key Block"},
        {"just some words", "Not a Key Block"},
    };
    for (const auto& c : cases) {
        SetUp();
        std::string title;
        term().on_present = [&](const platform::CellGrid&) {
            if (title.empty() && char_at(10, 7) == 218 && char_at(70, 14) == 217)
                title = value_at(11, 9, 59);
        };
        keys().keys({key::f4, '2'});
        paste(c.pasted);
        keys().type('x', 100);  // closes the box
        run_until_it_waits();
        term().on_present = nullptr;
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(log(), "") << c.title << ": PGP did not run";
        EXPECT_EQ(value_at(16, 9), "Anna Lindqvist") << "the browser's screen is back";
        EXPECT_FALSE(screen_saved(9));
        EXPECT_EQ(left_in_tmp(), std::vector<std::string>{});
    }
    // Esc, or the right button, leaves the box; typed keys do nothing.
    for (const std::uint8_t leave : {key::esc, key::mouse_right_button}) {
        SetUp();
        keys().keys({key::f4, '2', 'a', key::enter, leave});
        run_until_it_waits();
        EXPECT_EQ(log(), "");
        EXPECT_EQ(value_at(16, 9), "Anna Lindqvist");
        EXPECT_FALSE(keys::key_browser_state().regather);
    }
}

}  // namespace
