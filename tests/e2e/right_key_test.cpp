// The right key, every time, in a real terminal with our pgp, on Olga's
// PGP home (make-message-homes.sh) with the keys of make-right-key-keys.sh:
// two Rosa Parks and two Christopher Montgomerys, each marked one the
// only one (besides Olga, EncryptToSelf) in the message's packets; a
// message encrypted and decrypted on a ring chosen with F5; a revoked and
// a disabled key refused before anything is written; the key browser's F3
// through composition to the options screen (run in the sanitizer tree
// too); and the first start without PGPPATH, the key pair made in
// $HOME/.pgp and offered as MyName.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "message_homes.hpp"
#include "support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::Screen;

class RightKey : public e2e::MessageHomes {
  protected:
    void SetUp() override {
        MessageHomes::SetUp();
        if (HasFatalFailure()) return;
        const auto made = velkor_test::output_of(
            {std::string(VELKOR_SOURCE_DIR) + "/tests/e2e/make-right-key-keys.sh", root.string()});
        ASSERT_TRUE(made) << "the keys could not be made";
        std::istringstream lines(*made);
        for (std::string address, id; lines >> address >> id;)
            encryption_key[address] = id;
        ASSERT_EQ(encryption_key.size(), 8u) << *made;
        write(messages() / "letter.txt", "See you at noon.\n");
    }
    void TearDown() override {
        e2e::run({"gpgconf", "--homedir", (root / "others").string(), "--kill", "all"});
        MessageHomes::TearDown();
    }

    // The keys a message is encrypted to, by their key IDs.
    std::set<std::string> recipients_of(const fs::path& message) {
        const auto packets = velkor_test::output_of(
            {"gpg", "--homedir", (root / "others").string(), "--batch", "--list-packets",
             message.string()});
        std::set<std::string> ids;
        if (!packets) return ids;
        std::istringstream lines(*packets);
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find("keyid ");
                line.find(":pubkey enc packet:") == 0 && at != std::string::npos)
                ids.insert(line.substr(at + 6, 16));
        return ids;
    }
    // "/" and a text in a list of keys, Enter: the key found is highlighted.
    void find(const std::string& text) {
        t.send_text("/");
        t.send_text(text);
        t.send_keys({"Enter"});
    }
    // From "Create a New Message? ": letter.txt through the built-in editor
    // unchanged, the options screen with no option, and PGP's run (which
    // may ask whether a key it finds no certification for is to be used).
    void encrypt_the_letter(bool uncertified_key = false) {
        ASSERT_TRUE(t.wait_for_text(22, "Create a New Message? ", 5000, 29)) << t.capture().text();
        t.send_keys({"n"});
        ASSERT_TRUE(shows(" Choose a text file ", 5000)) << t.capture().text();
        choose_file("le");
        ASSERT_TRUE(shows("See you at noon.", 5000)) << t.capture().text();
        t.send_keys({"Escape"});
        ASSERT_TRUE(shows("Save and encrypt this message? ", 5000)) << t.capture().text();
        t.send_keys({"y"});
        ASSERT_TRUE(t.wait_for_text(6, "Encryption Options")) << t.capture().text();
        t.send_keys({"Enter"});
        if (uncertified_key) {
            ASSERT_TRUE(shows("Are you sure you want to use this public key (y/N)?"))
                << t.capture().text();
            t.send_text("y");
            t.send_keys({"Enter"});
        }
        ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
        t.send_keys({"x"});
    }
    // The screen's text of a help box, rows 9 to 16 (for the messages).
    std::string box_text() {
        const Screen s = t.capture();
        std::string out;
        for (int row = 9; row <= 16; ++row)
            out += s.row_text(row).substr(10, 59) + "\n";
        return out;
    }

    std::map<std::string, std::string> encryption_key;  // by e-mail address
};

// The second Rosa Parks and the second Christopher Montgomery, marked: the
// message is for them (and Olga), not for the first of each name.
TEST_F(RightKey, TheMarkedLookAlikesAreTheOnesEncryptedTo) {
    start();
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    // Each look-alike shows its address, which tells it from the other.
    for (const char* entry : {"rosa@example.us", "rosa.new@example.us", "cms@example.com"})
        EXPECT_TRUE(shows(entry, 5000)) << entry << "\n" << t.capture().text();
    find("rosa.new");
    t.send_keys({"Space"});
    find("cmj@");
    EXPECT_TRUE(shows("cmj@example.com", 5000)) << t.capture().text();
    t.send_keys({"Space", "Enter"});
    ASSERT_NO_FATAL_FAILURE(encrypt_the_letter());
    quit();
    EXPECT_EQ(recipients_of(messages() / "letter.txt.asc"),
              (std::set<std::string>{encryption_key["rosa.new@example.us"],
                                     encryption_key["cmj@example.com"],
                                     encryption_key["olga@example.org"]}));
}

// A ring chosen with F5 is the ring PGP works on: Zed, who is on it alone,
// is encrypted to, and the message decrypts with it.
TEST_F(RightKey, TheRingChosenWithF5EncryptsAndDecrypts) {
    start();
    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 30000, 33)) << t.capture().text();
    t.send_keys({"F5"});
    ASSERT_TRUE(shows("Choose a PGP Key Ring File")) << t.capture().text();
    choose_file("se");
    ASSERT_TRUE(t.wait_for_text(3, "Zed Zimmer", 30000, 5)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    find("zed");
    t.send_keys({"Space", "Enter"});
    // (Olga's certification of Zed counts on the ring she is on.)
    ASSERT_NO_FATAL_FAILURE(encrypt_the_letter(true));
    const fs::path message = messages() / "letter.txt.asc";
    EXPECT_EQ(recipients_of(message), (std::set<std::string>{encryption_key["zed@example.com"],
                                                              encryption_key["olga@example.org"]}));
    fs::remove(messages() / "letter.txt");

    // Item 2, on the same ring: Olga's pass phrase, and the letter is back.
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    t.send_keys({"2"});
    ASSERT_TRUE(shows(" Choose an Encrypted File ")) << t.capture().text();
    choose_file("letter.txt.a");
    ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
    t.send_text("owner secret");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(shows("View Message Now? ")) << t.capture().text();
    t.send_keys({"n"});
    quit();
    EXPECT_EQ(e2e::read_file(messages() / "letter.txt"), "See you at noon.\n");
}

// A revoked and a disabled key show their marks and cannot be recipients:
// the box comes at once, before any message is written; and a disabled key
// is not removed (PGP would not find it) until it is enabled.
TEST_F(RightKey, RevokedAndDisabledKeysAreRefusedBeforeAnythingIsWritten) {
    start();
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    find("dora");
    t.send_keys({"Space"});
    ASSERT_TRUE(shows("this key has been revoked.", 5000)) << t.capture().text();
    EXPECT_NE(box_text().find("Not a Recipient"), std::string::npos) << box_text();
    t.send_keys({"x"});
    find("chidi");
    EXPECT_TRUE(t.wait_for([](const Screen& s) { return s.at(29, 16).cp437 == 'D'; }, 5000))
        << t.capture().text();
    t.send_keys({"Space"});
    ASSERT_TRUE(shows("this key is disabled.", 5000)) << t.capture().text();
    t.send_keys({"x"});
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("There are no recipients checkmarked!", 5000)) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();

    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 30000, 33)) << t.capture().text();
    find("chidi");
    t.send_keys({"F2"});
    ASSERT_TRUE(t.wait_for_text(7, "Key Management", 5000, 33)) << t.capture().text();
    t.send_keys({"1"});
    ASSERT_TRUE(shows("Key Is Disabled", 5000)) << t.capture().text();
    t.send_keys({"x"});
    t.send_keys({"Escape"});
    quit();
    const auto listed = velkor_test::output_of(
        {"gpg", "--homedir", owner().string(), "--no-default-keyring", "--keyring",
         "gnupg-ring:" + (owner() / "pubring.pgp").string(), "--batch", "--with-colons",
         "--list-keys", "<chidi@example.com>"});
    ASSERT_TRUE(listed) << "Chidi's key is still on the ring";
    EXPECT_EQ(fs::exists(messages() / "letter.txt.asc"), false);
}

// F3 in the key browser composes inside the browser's list, and the
// options screen is a list of its own: the whole path runs clean (in the
// sanitizer tree too) and the browser goes on after it.
TEST_F(RightKey, F3ThroughCompositionToTheOptionsScreen) {
    start();
    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 30000, 33)) << t.capture().text();
    find("cmj@");
    t.send_keys({"Space", "F3"});
    ASSERT_NO_FATAL_FAILURE(encrypt_the_letter());
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 30000, 33)) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(9, "Christopher Montgomery Junior", 5000, 16))
        << "the same key highlighted\n"
        << t.capture().text();
    t.send_keys({"Escape"});
    quit();
    EXPECT_EQ(recipients_of(messages() / "letter.txt.asc"),
              (std::set<std::string>{encryption_key["cmj@example.com"],
                                     encryption_key["olga@example.org"]}));
}

// The first start without PGPPATH: the key pair is made where PGP keeps it
// ($HOME/.pgp), Velkor lists it at once, offers it as MyName, writes that
// into config.txt, and Key Management calls it "This is your key...".
TEST(FirstStart, TheKeyPairIsMadeInTheHomesPgpFolderAndBecomesMyName) {
    if (!velkor_test::output_of({"gpg", "--version"})) GTEST_SKIP() << "gpg is not installed";
    e2e::TmuxTerminal t;
    const fs::path home = t.dir() / "home";
    fs::create_directories(home);
    const std::string pgp_dir = fs::path(e2e::build_path("pgp/pgp")).parent_path().string();
    ASSERT_TRUE(t.start({{"/usr/bin/env", "-u", "PGPPATH", "-C", home.string(),
                          e2e::build_path("src/velkor")},
                         {{"HOME", home.string()}, {"PATH", pgp_dir + ":/usr/bin:/bin"}}}));
    const auto shows = [&t](const std::string& text, int timeout_ms = 30000) {
        return t.wait_for(
            [&](const Screen& s) { return s.flowing_text().find(text) != std::string::npos; },
            timeout_ms);
    };
    ASSERT_TRUE(t.wait_for_text(6, "V E L K O R")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Create Your Key Pair Now? ")) << t.capture().text();
    EXPECT_FALSE(shows("PGP Environment Variable Error", 100));
    t.send_keys({"y"});
    ASSERT_TRUE(shows("Choose 1, 2, or 3")) << t.capture().text();
    t.send_text("1");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Enter a user ID for your public key:")) << t.capture().text();
    t.send_text("Fiona First <fiona@example.org>");
    t.send_keys({"Enter"});
    for (const char* question : {"Enter pass phrase:", "Enter same pass phrase again:"}) {
        ASSERT_TRUE(shows(question)) << t.capture().text();
        t.send_text("first secret");
        t.send_keys({"Enter"});
    }
    ASSERT_TRUE(shows("Press any key to continue...", 120000)) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(shows("Set MyName to this key? ")) << t.capture().text();
    EXPECT_TRUE(shows("Fiona First <fiona@example.org>")) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 30000, 36)) << t.capture().text();
    EXPECT_FALSE(shows("PGP Key Data Gathering Error", 100));
    t.send_keys({"4"});
    ASSERT_TRUE(t.wait_for_text(2, "F1 - Help", 30000, 33)) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(22, "This is your key...", 5000, 3)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(9, "Main Menu", 30000, 36)) << t.capture().text();
    t.send_keys({"5"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());

    const fs::path pgp_home = home / ".pgp";
    e2e::run({"gpgconf", "--homedir", pgp_home.string(), "--kill", "all"});
    EXPECT_TRUE(fs::exists(pgp_home / "pubring.pgp"));
    const auto listed = velkor_test::output_of(
        {"gpg", "--homedir", pgp_home.string(), "--no-default-keyring", "--keyring",
         "gnupg-ring:" + (pgp_home / "pubring.pgp").string(), "--batch", "--with-colons",
         "--list-keys"});
    e2e::run({"gpgconf", "--homedir", pgp_home.string(), "--kill", "all"});
    ASSERT_TRUE(listed);
    const auto pub = listed->find("\npub:");
    ASSERT_NE(pub, std::string::npos) << *listed;
    std::vector<std::string> fields;
    std::istringstream record(listed->substr(pub + 1, listed->find('\n', pub + 1) - pub - 1));
    for (std::string f; std::getline(record, f, ':');)
        fields.push_back(f);
    ASSERT_GT(fields.size(), 4u);
    EXPECT_EQ(e2e::read_file(pgp_home / "config.txt"),
              "MyName = \"0x" + fields[4].substr(8) + "\"\n");
}

}  // namespace
