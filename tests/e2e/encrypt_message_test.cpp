// Encrypting in a real terminal with our pgp: main menu item 1, the
// recipients Anna and Bruno check-marked, the message written in the
// built-in editor, chosen from the disk or written in an external editor,
// and the options; what PGP wrote is then read with gpg in each recipient's
// own home, and with Velkor's item 2 in Olga's.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "message_homes.hpp"

namespace {

namespace fs = std::filesystem;

class EncryptMessage : public e2e::MessageHomes {
  protected:
    // Item 1: Anna and Bruno marked, then Enter; the question follows.
    void choose_anna_and_bruno() {
        t.send_keys({"1"});
        ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
        ASSERT_TRUE(shows("Anna Lindqvist")) << t.capture().text();
        t.send_keys({"A", "Space", "B", "Space", "Enter"});
        ASSERT_TRUE(t.wait_for_text(22, "Create a New Message? ", 5000, 29)) << t.capture().text();
    }
    // From the options screen: the marks, Enter, and PGP's run to its end.
    void encrypt(const std::vector<std::string>& marks, bool signs) {
        ASSERT_TRUE(t.wait_for_text(6, "Encryption Options")) << t.capture().text();
        for (const std::string& key : marks)
            t.send_keys({key});
        t.send_keys({"Enter"});
        if (signs) {
            ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
            t.send_text("owner secret");
            t.send_keys({"Enter"});
        }
        ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
        t.send_keys({"x"});
        ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    }
    // What each recipient reads, signed by Olga or not.
    void both_read(const fs::path& file, const std::string& text, bool signed_by_owner) {
        for (const fs::path& home : {anna(), bruno()}) {
            const fs::path out = root / "read-by-recipient";
            EXPECT_TRUE(recipient_decrypts(home, file, out, signed_by_owner)) << home;
            EXPECT_EQ(e2e::read_file(out), text) << home;
            fs::remove(out);
        }
    }
};

// 1 and 3: a new message in the built-in editor, signed; both recipients
// read it with a good signature, and Olga reads it back with item 2.
TEST_F(EncryptMessage, ANewMessageInTheBuiltInEditorSignedForTwo) {
    start();
    choose_anna_and_bruno();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(1, "Velkor Editor")) << t.capture().text();
    t.send_text("Dear Anna, dear Bruno,");
    t.send_keys({"Enter"});
    t.send_text("we meet at noon.");
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(22, "Save and encrypt this message? ")) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(22, "File to save as:")) << t.capture().text();
    const fs::path message = messages() / "noon.txt";
    t.send_text(message.string());
    t.send_keys({"Enter"});
    encrypt({"Space"}, true);  // "Sign the message with your secret key"
    const std::string text = "Dear Anna, dear Bruno,\nwe meet at noon.\n";
    EXPECT_EQ(e2e::read_file(message), text);
    const fs::path sent = messages() / "noon.txt.asc";
    ASSERT_TRUE(fs::exists(sent));
    both_read(sent, text, true);

    // Olga decrypts her own copy: PGP asks before it overwrites noon.txt.
    t.send_keys({"2"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose an Encrypted File ")) << t.capture().text();
    choose_file("n");
    ASSERT_TRUE(t.wait_for_text(6, "Decryption Options")) << t.capture().text();
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Enter pass phrase: ")) << t.capture().text();
    t.send_text("owner secret");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("already exists.  Overwrite")) << t.capture().text();
    t.send_text("y");
    t.send_keys({"Enter"});
    ASSERT_TRUE(shows("Press any key to continue...")) << t.capture().text();
    EXPECT_NE(t.capture().text().find("Good signature from user \"Olga Owner"),
              std::string::npos)
        << t.capture().text();
    t.send_keys({"x"});
    ASSERT_TRUE(t.wait_for_text(22, "View Message Now? ")) << t.capture().text();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(2, "Dear Anna, dear Bruno,", 5000, 2)) << t.capture().text();
    t.send_keys({"Escape"});
    quit();
}

// 2: an existing file through the built-in editor (Esc, then saved as it
// is), with the option combinations that change what PGP writes.
struct Combination {
    const char* name;
    std::vector<std::string> marks;  // keys on the options list
    bool signs;
};

void PrintTo(const Combination& c, std::ostream* out) { *out << c.name; }

class EncryptExisting : public EncryptMessage,
                        public ::testing::WithParamInterface<Combination> {};

TEST_P(EncryptExisting, ThePlaintextAndWhatPgpWrites) {
    const Combination& c = GetParam();
    const std::string text = "Minutes of the meeting\nall agreed.\n";
    const fs::path minutes = messages() / "minutes.txt";
    write(minutes, text);
    start();
    choose_anna_and_bruno();
    t.send_keys({"n"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a text file ")) << t.capture().text();
    choose_file("m");
    ASSERT_TRUE(t.wait_for_text(3, "Minutes of the meeting", 5000, 1)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(22, "Save and encrypt this message? ")) << t.capture().text();
    t.send_keys({"y"});
    encrypt(c.marks, c.signs);
    quit();
    const fs::path sent = messages() / "minutes.txt.asc";
    ASSERT_TRUE(fs::exists(sent));
    const std::string name = c.name;
    if (name == "shred") {
        EXPECT_FALSE(fs::exists(minutes)) << "the plaintext is shredded";
        both_read(sent, text, false);
    } else if (name == "view only") {
        EXPECT_EQ(e2e::read_file(minutes), text);
        both_read(sent, text, false);
        // Marked "for your eyes only": the stored name is _CONSOLE.
        e2e::run({"gpg", "--homedir", anna().string(), "--batch", "--quiet", "--status-file",
             (root / "status").string(), "-o", (root / "eyes").string(), "-d", sent.string()});
        EXPECT_NE(e2e::read_file(root / "status").find("PLAINTEXT 74 "), std::string::npos);
        EXPECT_NE(e2e::read_file(root / "status").find("_CONSOLE"), std::string::npos);
    } else {  // a clear signature: the text readable as it is, and signed
        const std::string signed_text = e2e::read_file(sent);
        EXPECT_EQ(signed_text.rfind("-----BEGIN PGP SIGNED MESSAGE-----", 0), 0u) << signed_text;
        EXPECT_NE(signed_text.find("Minutes of the meeting\nall agreed.\n"), std::string::npos)
            << signed_text;
        EXPECT_EQ(e2e::run({"gpg", "--homedir", anna().string(), "--batch", "--quiet", "--verify",
                       sent.string()}),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, EncryptExisting,
                         ::testing::Values(Combination{"shred", {"Down", "Space"}, false},
                                           Combination{"view only",
                                                       {"Down", "Down", "Space"},
                                                       false},
                                           Combination{"clear sign", {"End", "Space"}, true}),
                         [](const ::testing::TestParamInfo<Combination>& p) {
                             std::string n = p.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// 5: an external editor of the test's own, which appends a line to the file
// it is given and, given none, writes a new message; a missing one gives
// the error box.
TEST_F(EncryptMessage, AnExternalEditorForNewAndExistingMessages) {
    const fs::path editor = root / "append-line";
    write(editor, "#!/bin/sh\n"
                  "if [ $# -eq 1 ]; then echo 'P.S. see you' >> \"$1\";\n"
                  "else echo 'Written outside' > '" + (messages() / "outside.txt").string() +
                      "'; fi\n");
    fs::permissions(editor, fs::perms::owner_all);
    configure("VelkorEditor = \"" + editor.string() + "\"");
    write(messages() / "existing.txt", "Hello both\n");
    start();

    choose_anna_and_bruno();
    t.send_keys({"y"});
    ASSERT_TRUE(t.wait_for_text(3, " Select File for Encryption ")) << t.capture().text();
    choose_file("o");  // outside.txt, written by the editor
    encrypt({}, false);
    both_read(messages() / "outside.txt.asc", "Written outside\n", false);

    choose_anna_and_bruno();
    t.send_keys({"n"});
    ASSERT_TRUE(t.wait_for_text(3, " Choose a text file ")) << t.capture().text();
    choose_file("e");  // existing.txt
    encrypt({}, false);
    EXPECT_EQ(e2e::read_file(messages() / "existing.txt"), "Hello both\nP.S. see you\n");
    both_read(messages() / "existing.txt.asc", "Hello both\nP.S. see you\n", false);
    quit();
}

TEST_F(EncryptMessage, AMissingExternalEditorGivesTheErrorBox) {
    configure("VelkorEditor = \"no-such-editor\"");
    write(messages() / "a.txt", "a\n");
    start();
    for (const char* answer : {"y", "n"}) {
        choose_anna_and_bruno();
        t.send_keys({answer});
        if (std::string(answer) == "n") {
            ASSERT_TRUE(t.wait_for_text(3, " Choose a text file ")) << t.capture().text();
            choose_file("a");
        }
        ASSERT_TRUE(t.wait_for_text(11, "External Editor Error")) << t.capture().text();
        EXPECT_TRUE(t.wait_for_text(14, "the text editor defined in CONFIG.TXT."));
        t.send_keys({"x"});
        ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    }
    quit();
    EXPECT_FALSE(fs::exists(messages() / "a.txt.asc"));
}

// The right button on "Choose Recipients" cancels as Esc does, marks or
// not: back to the main menu, nothing composed, PGP not run.
TEST_F(EncryptMessage, TheRightButtonOnTheRecipientsComposesNothing) {
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(messages()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = files();
    start();
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    ASSERT_TRUE(shows("Anna Lindqvist")) << t.capture().text();
    t.send_keys({"A", "Space"});
    t.right_click(60, 20);
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    EXPECT_EQ(t.capture().text().find("Create a New Message?"), std::string::npos);
    // The menu takes keys again: the recipients once more, left with Esc.
    t.send_keys({"1"});
    ASSERT_TRUE(t.wait_for_text(9, "Choose Recipients:", 5000, 26)) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(main_menu_shown()) << t.capture().text();
    quit();
    EXPECT_EQ(files(), before) << "nothing written";
}

}  // namespace
