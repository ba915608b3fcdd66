// Keys to and from the terminal in a real tmux with our pgp on a small
// GnuPG ring (make-key-management-home.sh): F6 copies the highlighted key's
// ID and its public key to tmux's clipboard (set-clipboard on, read back
// with show-buffer); F4's paste adds a pasted public key block, and refuses
// a secret key block before PGP runs.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::Screen;

class KeysInAndOut : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!velkor_test::output_of({"gpg", "--version"})) GTEST_SKIP() << "gpg is not installed";
        std::string pattern = (fs::temp_directory_path() / "velkor-clip-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directory(root / "tmp");
        const auto made = velkor_test::output_of(
            {std::string(VELKOR_SOURCE_DIR) + "/tests/e2e/make-key-management-home.sh", home()});
        ASSERT_TRUE(made) << "the key ring could not be made";
        std::istringstream(*made) >> anna >> bruno >> chidi >> dora;
        ASSERT_EQ(dora.size(), 40u) << *made;
        // Anna's secret key as gpg armors it, before anything else uses the home.
        const auto exported = velkor_test::output_of(
            {"gpg", "--homedir", home(), "--no-default-keyring", "--keyring",
             "gnupg-ring:" + ring(), "--batch", "--pinentry-mode", "loopback", "--passphrase", "",
             "--armor", "--export-secret-keys", anna});
        e2e::run({"gpgconf", "--homedir", home(), "--kill", "all"});
        if (exported) secret = *exported;
    }
    void TearDown() override {
        e2e::run({"gpgconf", "--homedir", home(), "--kill", "all"});
        if (!root.empty()) fs::remove_all(root);
    }
    std::string home() const { return (root / "home").string(); }
    std::string ring() const { return home() + "/pubring.pgp"; }

    void open_browser() {
        const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
        ASSERT_TRUE(t.start({{"env", "-C", home(), e2e::build_path("src/velkor")},
                             {{"PGPPATH", home()},
                              {"PATH", pgp_dir + ":/usr/bin:/bin"},
                              {"TMPDIR", (root / "tmp").string()}}}));
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 30000, 36)) << t.capture().text();
        t.send_keys({"4"});
        ASSERT_TRUE(browser_shown()) << t.capture().text();
    }
    bool browser_shown() { return t.wait_for_text(2, "F1 - Help", 30000, 33); }
    bool shows(const std::string& text, int timeout_ms = 20000) {
        return t.wait_for([&](const Screen& s) { return s.text().find(text) != std::string::npos; },
                          timeout_ms);
    }
    // The fingerprints of the keys gpg finds in an armored text.
    std::string fingerprints_in(const std::string& armored) {
        const fs::path file = root / "shown.asc";
        std::ofstream(file) << armored;
        // A home of its own: gpg makes files in it.
        const fs::path show = root / "show";
        fs::create_directory(show);
        fs::permissions(show, fs::perms::owner_all);
        const auto out = velkor_test::output_of({"gpg", "--homedir", show.string(), "--batch",
                                                 "--with-colons", "--show-keys", file.string()});
        e2e::run({"gpgconf", "--homedir", show.string(), "--kill", "all"});
        return out ? *out : "";
    }
    std::vector<std::string> left_in_tmp() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root / "tmp"))
            names.push_back(e.path().filename());
        return names;
    }

    fs::path root;
    std::string anna, bruno, chidi, dora;
    std::string secret;
    e2e::TmuxTerminal t;
};

TEST_F(KeysInAndOut, F6CopiesTheKeyIdAndThePublicKeyToTheClipboard) {
    open_browser();
    t.set_clipboard_on();
    ASSERT_TRUE(t.wait_for_text(9, "Anna Lindqvist", 5000, 16));
    t.send_keys({"F6"});
    ASSERT_TRUE(shows("Copy to the Clipboard")) << t.capture().text();
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(25, "Key ID " + anna.substr(32) + " of Anna Lindqvist is on"))
        << t.capture().text();
    EXPECT_EQ(t.show_buffer(), anna.substr(32));

    // The public key, extracted by pgp: a block that gpg reads as Anna's key.
    t.send_keys({"F6"});
    ASSERT_TRUE(shows("Copy to the Clipboard")) << t.capture().text();
    t.send_keys({"3"});
    ASSERT_TRUE(t.wait_for_text(25, "The public key of Anna Lindqvist is on"))
        << t.capture().text();
    const std::string block = t.show_buffer();
    EXPECT_EQ(block.rfind("-----BEGIN PGP PUBLIC KEY BLOCK-----\n", 0), 0u) << block;
    EXPECT_NE(fingerprints_in(block).find(anna), std::string::npos) << block;
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{}) << "pgp's key file is gone";
    // The browser goes on as before.
    EXPECT_TRUE(t.wait_for_text(9, "Anna Lindqvist", 5000, 16));
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 5000, 36));
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0);
}

// F4, paste: dora.asc pasted as a terminal pastes it is added to the ring;
// a secret key block is refused before PGP runs; the file PGP read is gone.
TEST_F(KeysInAndOut, F4AddsAPastedPublicKeyAndRefusesASecretKeyBlock) {
    open_browser();
    t.send_keys({"F4"});
    ASSERT_TRUE(shows("Paste a key block")) << t.capture().text();
    t.send_keys({"2"});
    ASSERT_TRUE(shows("Paste a Public Key")) << t.capture().text();
    t.paste(e2e::read_file(fs::path(home()) / "dora.asc"));
    ASSERT_TRUE(shows("Do you want to certify any of these keys yourself (y/N)?"))
        << t.capture().text();
    t.send_text("n");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    t.send_keys({"Space"});
    ASSERT_TRUE(browser_shown()) << t.capture().text();
    EXPECT_TRUE(shows("Dora Wexler")) << t.capture().text();
    const auto listed = velkor_test::output_of({"gpg", "--homedir", home(), "--no-default-keyring",
                                                "--keyring", "gnupg-ring:" + ring(), "--batch",
                                                "--with-colons", "--list-keys", dora});
    EXPECT_TRUE(listed && listed->find(dora) != std::string::npos) << "dora is on the ring";
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{});

    // Anna's secret key, armored by gpg: refused, and the ring stays.
    ASSERT_NE(secret.find("PRIVATE KEY BLOCK"), std::string::npos) << secret;
    const std::string ring_before = e2e::read_file(ring());
    t.send_keys({"F4"});
    ASSERT_TRUE(shows("Paste a key block")) << t.capture().text();
    t.send_keys({"2"});
    ASSERT_TRUE(shows("Paste a Public Key")) << t.capture().text();
    t.paste(secret);
    ASSERT_TRUE(shows("A Secret Key Block")) << t.capture().text();
    t.send_keys({"Space"});
    ASSERT_TRUE(browser_shown()) << t.capture().text();
    EXPECT_EQ(e2e::read_file(ring()), ring_before);
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{});
}

// The pasted block's file goes when Velkor is ended while PGP works on it.
TEST_F(KeysInAndOut, ThePastedKeysFileGoesWhenVelkorIsEnded) {
    open_browser();
    t.send_keys({"F4"});
    ASSERT_TRUE(shows("Paste a key block")) << t.capture().text();
    t.send_keys({"2"});
    ASSERT_TRUE(shows("Paste a Public Key")) << t.capture().text();
    t.paste(e2e::read_file(fs::path(home()) / "dora.asc"));
    ASSERT_TRUE(shows("Do you want to certify any of these keys yourself (y/N)?"))
        << t.capture().text();
    EXPECT_EQ(left_in_tmp().size(), 1u) << "the file PGP reads";
    ASSERT_TRUE(t.kill(SIGTERM));
    EXPECT_TRUE(t.exit_code().has_value());
    EXPECT_EQ(left_in_tmp(), std::vector<std::string>{});
}

}  // namespace
