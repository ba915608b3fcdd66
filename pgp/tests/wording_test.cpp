// PGP 2.6.3i's own words where pgp's used to differ: the pass-phrase
// dialogue, a message nobody here can read, a missing ring, the key-file
// add, the overwrite question and the files -b writes with -m.
#include <gtest/gtest.h>

#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

// Each test starts with letter.txt in place, so those that look for a decrypted or unsaved copy
// remove it first.
class Wording : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", letter);
    }
};

TEST_F(Wording, PassPhraseDialogueAsPgpPrintsIt) {
    PtySession t(pgp_terminal({"-s", "letter.txt", "-u", "bob"}, {}));
    ASSERT_TRUE(t.expect("Enter pass phrase: ")) << t.output();
    t.type_line("wrong");
    // The hidden answer's Enter is not echoed: PGP's words follow on the line.
    ASSERT_TRUE(t.expect("Just a moment...\r\n\aError:  Bad pass phrase.\r\n")) << t.output();
    ASSERT_TRUE(t.expect("\r\nEnter pass phrase: ")) << t.output();
    t.type_line(bob_passphrase);
    ASSERT_TRUE(t.expect("Pass phrase is good.  Just a moment....")) << t.output();
    EXPECT_EQ(t.wait_exit(), 0) << t.output();
    // The steps above would also pass with a line break after the prompt; these two checks tie
    // PGP's reply directly to it.
    EXPECT_TRUE(contains(t.output(), "Enter pass phrase: Just a moment..."));
    EXPECT_TRUE(contains(t.output(), "Enter pass phrase: Pass phrase is good."));
}

TEST_F(Wording, ConventionalDecryptionWithTheRightPassPhrase) {
    // PGPPASS answers for the encrypting run, which leaves the dialogue to the decrypting one.
    ASSERT_EQ(pgp({"-c", "letter.txt"}, "", {{"PGPPASS", "archive 93"}}).exit_code, 0);
    // With the original gone, the comparison at the end can only succeed on what decryption wrote.
    std::remove(path("letter.txt").c_str());
    PtySession t(pgp_terminal({"letter.txt.pgp"}, {}));
    ASSERT_TRUE(t.expect("Enter pass phrase: ")) << t.output();
    t.type_line("archive 93");
    ASSERT_TRUE(t.expect("Just a moment....Pass phrase appears good. .")) << t.output();
    EXPECT_EQ(t.wait_exit(), 0) << t.output();
    EXPECT_TRUE(
        contains(t.output(), "Enter pass phrase: Just a moment....Pass phrase appears good. ."));
    EXPECT_EQ(read_file("letter.txt"), letter);
}

TEST_F(Wording, ThreeBadPassPhrasesOnDecryptionNameTheReaders) {
    ASSERT_EQ(pgp({"-e", "letter.txt", "bob"}).exit_code, 0);
    std::remove(path("letter.txt").c_str());
    PtySession t(pgp_terminal({"letter.txt.pgp"}, {}));
    // Each wrong answer must bring the prompt again, up to the third; after that the readers are
    // named instead.
    for (const char* wrong : {"one", "two", "three"}) {
        ASSERT_TRUE(t.expect("Enter pass phrase: ")) << t.output();
        t.type_line(wrong);
    }
    // The terminal turns each '\n' into "\r\n", so the expected text has both, unlike the checks
    // on piped output.
    ASSERT_TRUE(t.expect("This message can only be read by:\r\n  Bob Locked <bob@example.org>\r\n"))
        << t.output();
    ASSERT_TRUE(t.expect("You do not have the secret key needed to decrypt this file."))
        << t.output();
    EXPECT_EQ(t.wait_exit(), 31) << t.output();
    EXPECT_FALSE(exists("letter.txt"));
}

TEST_F(Wording, MissingRing) {
    PgpRun view = pgp({"-kv", "*", "nosuch.pgp"});
    EXPECT_EQ(view.exit_code, 15);
    EXPECT_TRUE(contains(view.out, "\n\aCan't open key ring file 'nosuch.pgp'\n")) << view.out;
    // The same missing ring ends differently by command: viewing gives 15, while checking gives 17
    // and adds the maintenance error.
    PgpRun check = pgp({"-kc", "*", "nosuch.pgp"});
    EXPECT_EQ(check.exit_code, 17);
    EXPECT_TRUE(contains(check.out, "\n\aCan't open key ring file 'nosuch.pgp'\n")) << check.out;
    EXPECT_TRUE(contains(check.out, "\aMaintenance pass error. ")) << check.out;
}

TEST_F(Wording, AddingAKeyCertifiedByTheOwnerChecksItAndAsksForTrust) {
    // Carol's key, certified by Alice (the owner), leaves the ring and comes
    // back from a file.
    PgpRun fpr = gpg({"--with-colons", "--fingerprint", "carol"});
    std::size_t at = fpr.out.find("\nfpr:");
    ASSERT_NE(at, std::string::npos);
    // The match starts at the '\n'. "\nfpr" is 4 characters and 9 colons follow before the tenth
    // field, hence 13; the fingerprint is 40 hex digits. The first fpr record belongs to the
    // primary key.
    std::string carol = fpr.out.substr(at + 13, 40);
    ASSERT_EQ(gpg({"--yes", "--quick-sign-key", carol}).exit_code, 0);
    PgpRun exported = gpg({"--armor", "--export", carol});
    write_file("carol.asc", exported.out);
    // The export has to come first, since carol.asc is now the only source of the key. Deleting it
    // makes -ka meet a new key and ask about trust.
    ASSERT_EQ(gpg({"--yes", "--delete-keys", carol}).exit_code, 0);

    PgpRun r = pgp({"-ka", "carol.asc"}, "4\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nChecking signatures...\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "  Alice Owner <alice@example.org>")) << r.out;
    EXPECT_TRUE(contains(r.out,
                         "Would you trust \"Carol Stranger <carol@example.net>\"\n"
                         "to act as an introducer and certify other people's public keys "
                         "to you?\n(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ? "))
        << r.out;
    // The answer 4 must also reach gpg's own trust list, where it appears as 5 behind the same
    // fingerprint.
    PgpRun trust = gpg({"--export-ownertrust"});
    EXPECT_TRUE(contains(trust.out, carol + ":5:")) << trust.out;
}

TEST_F(Wording, OverwriteQuestionComesAfterTheRecipientsAndAnEmptyNameGivesTheHint) {
    write_file("letter.txt.pgp", "old");
    // The first answer is used up before the overwrite question; "n" then refuses to overwrite,
    // and the empty line is the empty file name.
    PgpRun r = pgp({"-e", "letter.txt", "carol"}, "y\nn\n\n");
    EXPECT_EQ(r.exit_code, 127) << r.out << r.err;
    std::size_t key_block = r.out.find("Key for user ID: Carol Stranger");
    std::size_t question = r.out.find("Output file 'letter.txt.pgp' already exists.");
    // Must stop the test here: substr below throws when it is given npos.
    ASSERT_NE(question, std::string::npos) << r.out;
    // A missing key block fails as well, because npos is larger than any position.
    EXPECT_LT(key_block, question) << r.out;
    EXPECT_TRUE(contains(r.out.substr(question),
                         "Enter new file name: \n"
                         "For a usage summary, type:  pgp -h\n"))
        << r.out;
    // Refusing and then giving no name must leave the old file untouched.
    EXPECT_EQ(read_file("letter.txt.pgp"), "old");
}

TEST_F(Wording, SignatureFileIsWrittenEvenWhenTheTextIsOnlyShown) {
    ASSERT_EQ(pgp({"-es", "letter.txt", "alice"}).exit_code, 0);
    // Otherwise the last check would find this copy and not one saved by pgp.
    std::remove(path("letter.txt").c_str());
    PgpRun r = pgp({"-dpbm", "letter.txt.pgp"}, "n\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Good signature from user \"Alice Owner <alice@example.org>\"."))
        << r.out;
    // The signature's name comes from the message's, with .sig in place of .pgp.
    EXPECT_TRUE(contains(r.out, "\nWriting signature certificate to 'letter.txt.sig'\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Plaintext message follows...")) << r.out;
    EXPECT_TRUE(exists("letter.txt.sig"));
    EXPECT_FALSE(exists("letter.txt"));  // shown, and not saved
}

}  // namespace
}  // namespace pgp26::testing
