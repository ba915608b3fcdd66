// Decrypting in a real terminal with our pgp: messages that Anna sent to
// Olga (encrypted and signed with gpg in Anna's own home) are decrypted
// through main menu item 2 and through `velkor FILE`; PGP asks for Olga's
// pass phrase itself, and the plaintext is offered in the viewer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "message_homes.hpp"

namespace {

namespace fs = std::filesystem;

const std::string letter_text = "Dear Olga,\nthe plan stands.\nAnna\n";

class DecryptMessage : public e2e::MessageHomes {
  protected:
    void SetUp() override {
        MessageHomes::SetUp();
        if (HasFatalFailure()) return;
        write(root / "letter.txt", letter_text);
        // What Anna sends: encrypted for Olga and signed, and a clear
        // signature, and the latter with its text changed on the way.
        ASSERT_EQ(anna_gpg({"--trust-model", "always", "-r", "olga@example.org", "--armor",
                            "--sign", "--encrypt", "-o", (messages() / "from-anna.asc").string(),
                            (root / "letter.txt").string()}),
                  0);
        ASSERT_EQ(anna_gpg({"--clearsign", "-o", (root / "signed.asc").string(),
                            (root / "letter.txt").string()}),
                  0);
        std::string changed = e2e::read_file(root / "signed.asc");
        changed.replace(changed.find("stands"), 6, "failed");
        write(messages() / "changed.asc", changed);
        e2e::run({"gpgconf", "--homedir", anna().string(), "--kill", "gpg-agent"});
    }
    int anna_gpg(std::vector<std::string> args) {
        args.insert(args.begin(), {"gpg", "--homedir", anna().string(), "--batch", "--yes",
                                   "--quiet", "-u", "anna@example.org"});
        return e2e::run(args);
    }
    // From the options screen: Enter, Olga's pass phrase, PGP's report.
    void decrypt_with(const std::string& pass_phrase) {
        ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
        t.send_keys({"Enter"});
        ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
        t.send_text(pass_phrase);
        t.send_keys({"Enter"});
    }
};

TEST_F(DecryptMessage, ItemTwoDecryptsChecksTheSignatureAndShowsThePlaintext) {
    start();
    t.send_keys({"2"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose an Encrypted File ")) << t.capture().text();
    choose_file("f");  // from-anna.asc
    decrypt_with("owner secret");
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    const std::string report = t.capture().text();
    EXPECT_NE(report.find("Good signature from user \"Anna Lindqvist <anna@example.org>\""),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("owner secret"), std::string::npos) << "not echoed";
    EXPECT_EQ(e2e::read_file(messages() / "from-anna"), letter_text);
    t.send_keys({"x"});
    // The plaintext was just written: Y is shown, and Enter takes it.
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? Y", 5000, 29)) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(t.wait_for_text(2, "Dear Olga,", 5000, 2)) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(3, "the plan stands.", 5000, 2));
    EXPECT_EQ(t.cell(2, 2).fg, 14);
    EXPECT_EQ(t.cell(2, 2).bg, 1);
    t.send_keys({"Escape"});
    quit();
}

// A wrong pass phrase: PGP's report and no question; a ciphertext changed on
// the way is not decrypted either.
TEST_F(DecryptMessage, AFailedDecryptionAsksNothing) {
    std::string broken = e2e::read_file(messages() / "from-anna.asc");
    const auto body = broken.find("\n\n") + 2;
    broken[body + 20] = broken[body + 20] == 'A' ? 'B' : 'A';
    write(messages() / "broken.asc", broken);

    start();
    t.send_keys({"2"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose an Encrypted File ")) << t.capture().text();
    choose_file("f");
    decrypt_with("wrong words");
    for (int tries = 2; tries <= 3; ++tries) {
        ASSERT_TRUE(t.wait_for([&](const e2e::Screen& s) {
            const std::string all = s.text();
            std::size_t n = 0;
            for (auto at = all.find("Bad pass phrase"); at != std::string::npos;
                 at = all.find("Bad pass phrase", at + 1))
                ++n;
            return n == static_cast<std::size_t>(tries - 1) &&
                   all.rfind("Enter pass phrase: ") > all.rfind("Bad pass phrase");
        }, 30000)) << t.capture().text();
        t.send_text("wrong words");
        t.send_keys({"Enter"});
    }
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_FALSE(fs::exists(messages() / "from-anna"));
    t.send_keys({"x"});
    ASSERT_TRUE(main_menu_shown()) << "no view question\n" << t.capture().text();

    t.send_keys({"2"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose an Encrypted File ")) << t.capture().text();
    choose_file("b");  // broken.asc
    ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    // pgp says it in PGP's words: the armor's checksum does not match.
    EXPECT_NE(t.capture().text().find("Transport armor stripping failed"), std::string::npos)
        << t.capture().text();
    EXPECT_FALSE(fs::exists(messages() / "broken"));
    t.send_keys({"x"});
    ASSERT_TRUE(main_menu_shown()) << "no view question\n" << t.capture().text();
    quit();
}

// A clear-signed text changed on the way is reported bad. PGP still writes
// the text and ends with success (as PGP 2.x does), so the question follows.
TEST_F(DecryptMessage, AChangedSignedTextIsReportedBad) {
    start();
    t.send_keys({"2"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose an Encrypted File ")) << t.capture().text();
    choose_file("c");  // changed.asc
    ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_NE(t.capture().text().find("Bad signature from user \"Anna Lindqvist"),
              std::string::npos)
        << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? ", 5000, 29)) << t.capture().text();
    t.send_keys({"n"});
    quit();
}

// `velkor FILE`: straight to the options, PGP, the question, and the end
// with exit code 0 and the terminal as it was.
TEST_F(DecryptMessage, OneFileStartDecryptsAndEnds) {
    start({(messages() / "from-anna.asc").string()});
    decrypt_with("owner secret");
    ASSERT_TRUE(shows("Good signature from user")) << t.capture().text();
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? ", 5000, 29)) << t.capture().text();
    t.send_keys({"n"});
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_EQ(t.capture().text(), t.screen_before().text());
    EXPECT_EQ(e2e::read_file(messages() / "from-anna"), letter_text);
}

// A name that does not exist opens the choice in PGP's directory; Esc
// there ends the program at once.
// A file that is not there is said on the standard error at once (no
// chooser, no screen), with exit code 1.
TEST_F(DecryptMessage, OneFileStartOnAMissingFileSaysSo) {
    const std::string missing = (messages() / "nothing.asc").string();
    start({missing});
    EXPECT_EQ(t.exit_code(), 1) << t.capture().text();
    EXPECT_TRUE(shows("velkor: " + missing + ": No such file or directory")) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

}  // namespace
