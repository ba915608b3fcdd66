// Velkor on a PGP 2.x home in a real terminal: a copy of the home that
// genuine PGP 2.6.3i made (pgp/tests/pgp2-home), with our pgp, which
// carries it out with GnuPG 1.4. The key browser shows the trust PGP kept
// in the ring, item 2 decrypts Joss's letter and shows it, and item 1
// encrypts a signed reply to Joss in the form PGP 2.x reads; the ring stays
// byte for byte as PGP left it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;

// Cuts spaces at both ends but keeps those inside: "  Maren Holt  " gives "Maren Holt", and text
// of spaces alone gives an empty string.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// Each test works on its own writable copy of the fixture, so the files in the source tree stay as
// they are. SetUp must finish before start, which relies on the copied home and its config.txt.
class Pgp2Home : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves root empty, and TearDown still runs; that is why it tests root before
        // removing anything.
        if (!velkor_test::output_of({"gpg1", "--version"})) GTEST_SKIP() << "gpg1 is not installed";
        std::string pattern = (fs::temp_directory_path() / "velkor-pgp2-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        const fs::path fixture = fs::path(VELKOR_SOURCE_DIR) / "pgp/tests/pgp2-home";
        fs::create_directories(home());
        for (const auto& entry : fs::directory_iterator(fixture / "home"))
            fs::copy_file(entry.path(), home() / entry.path().filename());
        fs::create_directories(messages());
        fs::copy_file(fixture / "messages/joss-letter.asc", messages() / "joss-letter.asc");
        // copy_file carries the permissions along, so files from a read-only source tree would
        // arrive read-only, and appending to config.txt below would fail.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        // Taken before any program has run on the home, as the reference for the byte comparison
        // that ends the test.
        ring = e2e::read_file(home() / "pubring.pgp");
        // So that Maren can read her reply back, as PGP users set it.
        std::ofstream(home() / "config.txt", std::ios::app)
            << "EncryptToSelf = on\nVelkorMessageDir = \"" << messages().string() << "\"\n";
    }
    void TearDown() override {
        if (!root.empty()) fs::remove_all(root);
    }

    fs::path home() const { return root / "home"; }
    fs::path messages() const { return root / "msg"; }

    void start() {
        const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
        ASSERT_TRUE(t.start({{e2e::build_path("src/velkor")},
                             {{"PGPPATH", home().string()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}}}));
        ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    }
    bool main_menu_shown() { return t.wait_for_text(9, "Main Menu", 30000, 36); }
    // Searches the whole screen row by row, so the text has to stand within one row.
    bool shows(const std::string& text, int timeout_ms = 30000) {
        return t.wait_for(
            [&](const e2e::Screen& s) { return s.text().find(text) != std::string::npos; },
            timeout_ms);
    }
    // Reads up to length cells from col, stopping at column 80, with '?' for anything outside
    // ASCII, and trims the result. For example, at(53, 15, 27) covers columns 53 to 79. Each call
    // captures the screen anew without waiting, so the caller first waits for something that shows
    // the screen is complete.
    std::string at(int col, int row, int length) {
        const e2e::Screen s = t.capture();
        std::string text;
        for (int c = col; c < col + length && c <= 80; ++c) {
            const char32_t ch = s.at(c, row).ch;
            text.push_back(ch < 128 ? static_cast<char>(ch) : '?');
        }
        return trimmed(text);
    }
    // Waits for the prompt before typing, so the phrase can't land in an earlier screen. A failed
    // assertion leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    void pass_phrase() {
        ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
        t.send_text("maren pass");
        t.send_keys({"Enter"});
    }

    fs::path root;
    std::string ring;
    e2e::TmuxTerminal t;
};

// The steps form one session and build on each other: the browser is closed before item 2 is
// chosen, the letter is read before the reply is written, and the files are examined only after
// Velkor has ended.
TEST_F(Pgp2Home, TheRingTheLetterAndAReplyToJoss) {
    ASSERT_NO_FATAL_FAILURE(start());

    // Key Management: the keys in ring order with the trust PGP kept.
    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 30000, 33)) << t.capture().text();
    EXPECT_EQ(at(5, 2, 14), "Piet Kramer");
    EXPECT_EQ(at(5, 5, 14), "Maren Holt");
    EXPECT_EQ(at(8, 12, 40), "Key is disabled.") << t.capture().text();
    t.send_keys({"Down"});
    // The name at column 16 of row 9 shows that the browser has moved on; reading rows 22 and 23
    // before that could still find the previous key's trust.
    ASSERT_TRUE(t.wait_for_text(9, "Odile Brun", 5000, 16)) << t.capture().text();
    EXPECT_EQ(at(3, 22, 77), "Your personal trust of Odile Brun is: marginal");
    EXPECT_EQ(at(3, 23, 77), "PGP has determined the validity (trustworthiness) to be: complete");
    t.send_keys({"Down"});
    ASSERT_TRUE(t.wait_for_text(9, "Joss Ferreira", 5000, 16)) << t.capture().text();
    EXPECT_EQ(at(3, 22, 77), "Your personal trust of Joss Ferreira is: complete");
    // Name and trust stand in separate columns of one row, 8 to 51 and 53 to 79; joining them ties
    // each signer to its own trust value in a single comparison.
    EXPECT_EQ(at(8, 15, 44) + " | " + at(53, 15, 27), "Maren Holt | ultimate");
    EXPECT_EQ(at(8, 16, 44) + " | " + at(53, 16, 27), "Odile Brun | marginal");
    t.send_keys({"Down"});
    ASSERT_TRUE(t.wait_for_text(9, "Maren Holt", 5000, 16)) << t.capture().text();
    EXPECT_EQ(at(3, 22, 77), "This is your key...");
    t.send_keys({"Escape"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();

    // Item 2: Joss's letter, signed and encrypted by genuine PGP 2.6.3i.
    t.send_keys({"2"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose an Encrypted File ")) << t.capture().text();
    t.send_keys({"Tab"});
    // One letter is enough, since joss-letter.asc is the only file in the message directory so
    // far.
    t.send_text("j");
    t.send_keys({"M-o"});
    ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(pass_phrase());
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    // One capture serves the three searches below, so they all judge the same screen while the
    // program waits for a key.
    const std::string report = t.capture().text();
    EXPECT_NE(report.find("Good signature from user \"Joss Ferreira <joss@example.net>\"."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("WARNING:  This is PGP 2.x data"), std::string::npos) << report;
    // GnuPG starts its own messages with this prefix, so its absence shows that none of them
    // reached the screen unprocessed.
    EXPECT_EQ(report.find("gpg:"), std::string::npos) << report;
    // The plaintext takes the name of the encrypted file without .asc and must match to the last
    // newline.
    EXPECT_EQ(e2e::read_file(messages() / "joss-letter"),
              "Dear Maren,\nthe spare key to the boathouse is under the blue pot.\nJoss\n");
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? ", 5000, 29)) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(2, "Dear Maren,", 5000, 2)) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(3, "the spare key to the boathouse", 5000, 2));
    t.send_keys({"Escape"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();

    // Item 1: a signed reply to Joss, written in the built-in editor.
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    ASSERT_TRUE(shows("Joss Ferreira")) << t.capture().text();
    // The key ID in the packet listing further down confirms that this selection really picked
    // Joss.
    t.send_keys({"J", "Space", "Enter"});
    ASSERT_TRUE(t.wait_for_text(22, "Create a New Message? ", 5000, 29)) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(1, "Velkor Editor")) << t.capture().text();
    t.send_text("Dear Joss,");
    t.send_keys({"Enter"});
    t.send_text("thank you; Thursday suits me.");
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(22, "Save and encrypt this message? ")) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(22, "File to save as:")) << t.capture().text();
    // The full path puts the reply into the message directory; the encrypted file appears beside
    // it as reply.txt.asc.
    t.send_text((messages() / "reply.txt").string());
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(6, "Encryption Options")) << t.capture().text();
    t.send_keys({"Space", "Enter"});  // signed
    // Encrypting needs public keys only; the phrase is asked for because the signature uses
    // Maren's secret key.
    ASSERT_NO_FATAL_FAILURE(pass_phrase());
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_NE(t.capture().text().find("Transport armor file: "), std::string::npos)
        << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());

    // The reply: a session key for Joss (and Maren) as PGP 2.x writes it, and
    // data without an integrity packet; Maren reads it back, signed by her.
    const fs::path sent = messages() / "reply.txt.asc";
    ASSERT_TRUE(fs::exists(sent));
    // An empty home gives gpg1 no keys to work with, so it just lists the packets, and Maren's
    // home stays untouched by this check.
    const fs::path scratch = root / "gpg1-home";
    fs::create_directories(scratch);
    const auto listed = velkor_test::output_of({"gpg1", "--homedir", scratch.string(),
                                                "--no-options", "--list-only", "--list-packets",
                                                sent.string()});
    ASSERT_TRUE(listed);
    const std::string packets = *listed;
    // Algorithm 1 is RSA, the public key method that PGP 2.x can read.
    EXPECT_NE(packets.find(":pubkey enc packet: version 3, algo 1, keyid B61E459F0A6FF8E5"),
              std::string::npos)
        << packets;
    EXPECT_NE(packets.find(":encrypted data packet:"), std::string::npos) << packets;
    // gpg1 names an mdc method when it lists integrity-protected data, so the word must not occur
    // anywhere in the listing.
    EXPECT_EQ(packets.find("mdc"), std::string::npos) << packets;
    // Maren's copy, read with pgp in batch mode: 0 means a good signature.
    const fs::path back = root / "reply-back.txt";
    // This works only because EncryptToSelf added a session key for Maren; with Joss as sole
    // recipient her home could not open the file.
    EXPECT_EQ(e2e::run({"env", "PGPPATH=" + home().string(), e2e::build_path("pgp/pgp"),
                        sent.string(), "-z", "maren pass", "-o", back.string(), "+batchmode"}),
              0);
    // The last line was typed without Enter, yet the text that comes back ends in a newline.
    EXPECT_EQ(e2e::read_file(back), "Dear Joss,\nthank you; Thursday suits me.\n");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary rings.
    EXPECT_TRUE(e2e::read_file(home() / "pubring.pgp") == ring) << "the ring is as PGP left it";
}

}  // namespace
