// Message operations of the real pgp in a copy of the demo home (made by
// scripts/make-demo-home.sh, so the script is tested too).
#include <gtest/gtest.h>

#include <memory>

#include "openpgp_packets.hpp"
#include "process.hpp"
#include "support.hpp"

namespace pgp_test {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct DemoHome {
    TempDir dir;
    std::string home;
};

const DemoHome& demo_home() {
    static std::unique_ptr<DemoHome> demo = [] {
        auto d = std::make_unique<DemoHome>();
        d->home = d->dir / "demo";
        pgp26::ChildRun run;
        run.argv = {std::string(PGP_SOURCE_DIR) + "/scripts/make-demo-home.sh", "--fresh", d->home};
        pgp26::ChildResult r = pgp26::run_child(run);
        if (r.exit_code != 0) {
            std::fprintf(stderr, "make-demo-home.sh failed: %s\n", r.err.c_str());
            std::abort();
        }
        return d;
    }();
    return *demo;
}

class Messages : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { demo_home(); }
    void SetUp() override {
        home = dir / "home";
        copy_home(demo_home().home, home);
        write_text(home + "/letter.txt", "Dear Anna,\nthe meeting is at noon.\n");
    }
    PgpRun pgp(const std::vector<std::string>& args, const std::string& input = "") {
        return run_pgp(home, args, input);
    }
    std::string file(const std::string& name) { return read_text(home + "/" + name); }
    TempDir dir;
    std::string home;
};

TEST_F(Messages, DemoHomeHasTheRingVelkorShows) {
    PgpRun r = pgp({"-kv", "*", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, " Demo User <demo@velkor.example>\n"));
    EXPECT_TRUE(contains(r.out, "*** KEY REVOKED ***"));
    EXPECT_TRUE(contains(r.out, "pub- "));
    EXPECT_TRUE(contains(r.out, "6 matching keys found."));
    EXPECT_TRUE(contains(file("config.txt"), "MyName = \"Demo User\""));
}

TEST_F(Messages, EncryptWipeAndDecrypt) {
    PgpRun enc = pgp({"-eatw", "letter.txt", "Demo User", "anna"});
    EXPECT_EQ(enc.exit_code, 0) << enc.out << enc.err;
    EXPECT_TRUE(contains(enc.out, "Recipients' public key(s) will be used to encrypt."));
    EXPECT_TRUE(contains(enc.out, "\nTransport armor file: letter.txt.asc\n"));
    EXPECT_TRUE(contains(enc.out, "\nFile letter.txt wiped and deleted. \n"));
    EXPECT_FALSE(exists(home + "/letter.txt"));
    EXPECT_EQ(file("letter.txt.asc").rfind("-----BEGIN PGP MESSAGE-----", 0), 0u);

    PgpRun dec = pgp({"letter.txt.asc"});
    EXPECT_EQ(dec.exit_code, 0) << dec.out << dec.err;
    EXPECT_TRUE(contains(dec.out, "File is encrypted.  Secret key is required to read it."));
    EXPECT_TRUE(contains(dec.out, "\nPlaintext filename: letter.txt\n"));
    EXPECT_EQ(file("letter.txt"), "Dear Anna,\nthe meeting is at noon.\n");
    // An existing output: overwrite declined, then no new name.
    EXPECT_EQ(pgp({"letter.txt.asc"}, "n\n\n").exit_code, 3);
}

TEST_F(Messages, RecipientsThatCannotBeUsed) {
    // Chidi's key is only marginally valid: PGP warns and asks.
    PgpRun declined = pgp({"-ea", "letter.txt", "chidi", "nobody"}, "n\n");
    EXPECT_EQ(declined.exit_code, 21);
    EXPECT_TRUE(contains(declined.out, "not certified with enough trusted"));
    EXPECT_TRUE(contains(declined.out, "Skipping userid chidi"));
    EXPECT_TRUE(contains(declined.out, "Key matching userid 'nobody' not found in file"));
    EXPECT_TRUE(contains(declined.out, "Encryption error"));
    EXPECT_FALSE(exists(home + "/letter.txt.asc"));

    PgpRun approved = pgp({"-ea", "letter.txt", "chidi"}, "y\n");
    EXPECT_EQ(approved.exit_code, 0) << approved.out << approved.err;
    EXPECT_TRUE(exists(home + "/letter.txt.asc"));
    // Revoked and disabled keys are no recipients.
    EXPECT_EQ(pgp({"-e", "letter.txt", "dora", "emil"}).exit_code, 21);
}

TEST_F(Messages, ClearSignatureGoodAndBad) {
    PgpRun sig = pgp({"-sat", "+clearsig=on", "letter.txt"});
    EXPECT_EQ(sig.exit_code, 0) << sig.out << sig.err;
    EXPECT_TRUE(contains(sig.out, "\nClear signature file: letter.txt.asc\n"));
    EXPECT_EQ(file("letter.txt.asc").rfind("-----BEGIN PGP SIGNED MESSAGE-----", 0), 0u);

    PgpRun good = pgp({"letter.txt.asc", "-o", "checked.txt"});
    EXPECT_EQ(good.exit_code, 0);
    EXPECT_TRUE(contains(good.out,
                         "\nGood signature from user \"Demo User <demo@velkor.example>\".\n"
                         "Signature made "));
    EXPECT_TRUE(contains(file("checked.txt"), "the meeting is at noon."));

    std::string text = file("letter.txt.asc");
    text.replace(text.find("noon"), 4, "nine");
    write_text(home + "/forged.asc", text);
    PgpRun bad = pgp({"forged.asc", "-o", "forged.txt"});
    EXPECT_EQ(bad.exit_code, 0);  // PGP: a bad signature is no error
    EXPECT_TRUE(contains(bad.out, "WARNING: Bad signature, doesn't match file contents!"));
    EXPECT_TRUE(contains(bad.out, "Bad signature from user \"Demo User"));
    // In batch mode a decryption without a good signature exits 1.
    EXPECT_EQ(pgp({"+batchmode", "forged.asc", "-o", "forged2.txt"}).exit_code, 1);
}

TEST_F(Messages, ConventionalEncryption) {
    PgpRun enc = pgp({"-c", "letter.txt", "-z", "open sesame"});
    EXPECT_EQ(enc.exit_code, 0) << enc.out << enc.err;
    EXPECT_TRUE(contains(enc.out, "\nCiphertext file: letter.txt.pgp\n"));
    PgpRun wrong = pgp({"letter.txt.pgp", "-o", "x.txt", "-z", "closed"}, "also wrong\n");
    EXPECT_EQ(wrong.exit_code, 32);
    EXPECT_TRUE(contains(wrong.out, "Bad pass phrase."));
    EXPECT_FALSE(exists(home + "/x.txt"));
    PgpRun right = pgp({"letter.txt.pgp", "-o", "x.txt", "-z", "open sesame"});
    EXPECT_EQ(right.exit_code, 0);
    EXPECT_EQ(file("x.txt"), file("letter.txt"));
}

TEST_F(Messages, OriginalNameOnlyWhenSafe) {
    auto signed_as = [&](const std::string& stored, const std::string& out) {
        ASSERT_TRUE(gpg(home, {"--set-filename", stored, "--output", home + "/" + out, "--sign",
                               home + "/letter.txt"})
                        .ok());
    };
    signed_as("sub/dir/report.txt", "named.pgp");
    PgpRun ok = pgp({"-p", "named.pgp"});
    EXPECT_EQ(ok.exit_code, 0) << ok.out << ok.err;
    EXPECT_EQ(file("report.txt"), file("letter.txt"));  // the base name only, here

    for (const std::string& bad : {std::string(".."), std::string("."), std::string("a\x1b[2Jb")}) {
        signed_as(bad, "bad.pgp");
        PgpRun r = pgp({"-p", "bad.pgp"});
        EXPECT_EQ(r.exit_code, 3) << bad;
        EXPECT_TRUE(contains(r.out, "original file name stored in the message cannot be used"));
    }
}

TEST_F(Messages, KeepOrSplitTheSignature) {
    ASSERT_EQ(pgp({"-es", "letter.txt", "Demo User", "-o", "both.pgp"}).exit_code, 0);
    PgpRun kept = pgp({"-d", "both.pgp", "-o", "inner"}, "n\n");
    EXPECT_EQ(kept.exit_code, 0) << kept.out << kept.err;
    EXPECT_TRUE(contains(kept.out, "This file has a signature, which will be left in place."))
        << kept.out;
    EXPECT_TRUE(contains(kept.out, "may contain more ciphertext or signature."));
    EXPECT_EQ(pgp26::inspect_message(file("inner")).kind, pgp26::MessageKind::signed_message);

    PgpRun split = pgp({"-b", "both.pgp", "-o", "plain.txt"});
    EXPECT_EQ(split.exit_code, 0) << split.out << split.err;
    // Only .pgp, .asc and .sig count as extensions: plain.txt gets plain.txt.sig.
    EXPECT_TRUE(contains(split.out, "Writing signature certificate to 'plain.txt.sig'"));
    EXPECT_EQ(file("plain.txt"), file("letter.txt"));
    EXPECT_TRUE(gpg(home, {"--verify", home + "/plain.txt.sig", home + "/plain.txt"}).ok());
    PgpRun check = pgp({"plain.txt.sig"});
    EXPECT_EQ(check.exit_code, 0);
    EXPECT_TRUE(contains(check.out, "Text is assumed to be in file 'plain.txt'."));
    EXPECT_TRUE(contains(check.out, "Good signature from user \"Demo User"));
}

TEST_F(Messages, ShowInsteadOfSaving) {
    ASSERT_EQ(pgp({"-eatm", "letter.txt", "Demo User", "-o", "eyes.asc"}).exit_code, 0);
    // Eyes only, and stdout is no terminal: neither shown nor saved.
    PgpRun eyes = pgp({"eyes.asc"});
    EXPECT_EQ(eyes.exit_code, 0) << eyes.out << eyes.err;
    EXPECT_FALSE(exists(home + "/eyes"));
    EXPECT_FALSE(contains(eyes.out, "the meeting is at noon."));

    ASSERT_EQ(pgp({"-ea", "letter.txt", "Demo User", "-o", "shown.asc"}).exit_code, 0);
    PgpRun shown = pgp({"+pager=pgp", "-m", "shown.asc"}, "n\n");
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_TRUE(contains(shown.out,
                         "Plaintext message follows...\n------------------------------\n"
                         "Dear Anna,\nthe meeting is at noon.\n"));
    EXPECT_TRUE(contains(shown.out, "Save this file permanently (y/N)? "));
    EXPECT_FALSE(exists(home + "/shown"));
}

TEST_F(Messages, FilesThatAreNoMessages) {
    ASSERT_EQ(pgp({"-kxa", "anna", "anna.asc", "pubring.pgp"}).exit_code, 0);
    PgpRun keys = pgp({"anna.asc"}, "n\n");
    EXPECT_EQ(keys.exit_code, 0);
    EXPECT_TRUE(contains(keys.out, "File contains key(s).  Contents follow..."));
    EXPECT_TRUE(contains(keys.out, " Anna Lindqvist <anna@example.org>\n"));
    EXPECT_TRUE(contains(keys.out, "Do you want to add this keyfile to keyring"));

    PgpRun text = pgp({"letter.txt"});
    EXPECT_EQ(text.exit_code, 3);
    EXPECT_TRUE(
        contains(text.out, "Error: 'letter.txt' is not a ciphertext, signature, or key file."));
    EXPECT_EQ(pgp({"nosuch"}).exit_code, 2);
}

}  // namespace
}  // namespace pgp_test
