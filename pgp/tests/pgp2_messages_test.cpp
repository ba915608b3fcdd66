// pgp on the messages genuine PGP 2.6.3i made, and what pgp makes for
// PGP 2.x keys; the ring stays byte for byte as it was.
#include <gtest/gtest.h>

#include "messages/packets.hpp"
#include "openpgp/armor.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

// Runs pgp on recorded PGP 2.6.3i messages and on messages it makes itself, and checks exit codes,
// wording, plaintext and packet structure. The fixture puts the home and the message files into
// one temporary directory, runs pgp there, and compares the public ring with its first bytes after
// each test. Messages that pgp makes are taken apart with the packet readers and then given back
// to pgp, so writing and reading are checked against each other. The last test stands outside the
// fixture because it needs a home without PGP 2.x rings.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Pgp2Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        home = pgp2_home_copy(dir);
        ring = read_text(home + "/pubring.pgp");
        // Messages are copied together with their plaintexts, so a test can compare a result with
        // its original by name. It also means that a plaintext such as to-maren.txt already exists
        // when pgp wants to write it.
        for (const char* name :
             {"to-maren.asc", "to-maren.txt", "joss-letter.asc", "joss-letter.txt", "clear.asc",
              "clear.txt", "minutes.sig", "minutes.txt", "archive.pgp", "archive.txt", "eyes.asc",
              "eyes.txt", "binary.pgp", "binary.bin"})
            pgp2_file_copy(dir, std::string("messages/") + name);
    }
    void TearDown() override {
        EXPECT_EQ(read_text(home + "/pubring.pgp"), ring) << "the ring was changed";
        for (const char* left : {"trustdb.gpg", "random_seed", "pubring.pgp~", "secring.gpg"})
            EXPECT_FALSE(exists(home + "/" + left)) << left;
    }
    // Runs work in dir, not in home, so the tests name messages and outputs without a path. The
    // input answers pgp's questions, one line for each.
    PgpRun pgp(const std::vector<std::string>& args, const std::string& input = "") {
        return run_pgp(home, args, input, dir.path());
    }
    std::string file(const std::string& name) const { return read_text(dir / name); }

    TempDir dir;
    std::string home;
    std::string ring;
};

TEST_F(Pgp2Messages, EachMessageOfGenuinePgpToItsPlaintext) {
    const struct {
        const char* message;
        const char* plaintext;
        int exit_code;  // in batch mode: 1 without a good signature
        std::vector<std::string> words;
    } cases[] = {
        {"to-maren.asc", "to-maren.txt", 1, {"File is encrypted.  Secret key is required"}},
        {"joss-letter.asc",
         "joss-letter.txt",
         0,
         {"Good signature from user \"Joss Ferreira <joss@example.net>\".\nSignature made "
          "2026/12/21 00:53 GMT using 768-bit key, key ID 0A6FF8E5\n"}},
        {"clear.asc",
         "clear.txt",
         0,
         {"Good signature from user \"Maren Holt <maren@example.org>\".\nSignature made "
          "2026/12/21 00:53 GMT using 1024-bit key, key ID 77B97B39\n"}},
        {"archive.pgp", "archive.txt", 1, {"File is conventionally encrypted."}},
        {"binary.pgp", "binary.bin", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case gets both pass phrases on one command line: to-maren.asc opens with the first,
        // archive.pgp with the second, and clear.asc needs neither.
        PgpRun r =
            pgp({c.message, "-z", "maren pass", "-z", "old archive", "-o", "out", "+batchmode"});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_EQ(file("out"), file(c.plaintext));
        for (const std::string& w : c.words)
            EXPECT_TRUE(contains(r.out, w)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "gpg:")) << r.err;
        // Without this, the next case would find its output file already there, and an old file
        // could hide a run that wrote nothing.
        std::remove((dir / "out").c_str());
    }
    PgpRun sig = pgp({"minutes.sig", "minutes.txt", "+batchmode"});
    EXPECT_EQ(sig.exit_code, 0) << sig.out << sig.err;
    EXPECT_TRUE(contains(sig.out, "Good signature from user \"Maren Holt <maren@example.org>\"."));
    EXPECT_TRUE(contains(sig.out, "Signature and text are separate.  No output file produced."));
    // Eyes only: asked (stdout is no terminal here, so not shown), never saved.
    PgpRun eyes = pgp({"eyes.asc", "-z", "maren pass"});
    EXPECT_EQ(eyes.exit_code, 0) << eyes.out << eyes.err;
    EXPECT_TRUE(contains(eyes.out, "This message is marked \"For your eyes only\"."));
    // "eyes" is the message's name without .asc, and _CONSOLE is the file name that OpenPGP
    // literal data carries when the text is for display only. Neither may turn into a file.
    EXPECT_FALSE(exists(dir / "eyes") || exists(dir / "_CONSOLE"));
}

TEST_F(Pgp2Messages, SignatureKeptAndSplitOff) {
    // Only the encryption is taken off here. The result goes to joss-letter.pgp, which must still
    // parse as a signed message with at least one signature.
    PgpRun kept = pgp({"-d", "joss-letter.asc", "-z", "maren pass", "+batchmode"});
    EXPECT_EQ(kept.exit_code, 0) << kept.out << kept.err;
    // The signed packets: the signature and the literal data, still signed.
    auto split = pgp26::split_signed_message(file("joss-letter.pgp"));
    EXPECT_EQ(split.error, pgp26::SplitError::none);
    EXPECT_FALSE(split.message.signatures.empty());

    PgpRun apart = pgp({"-b", "joss-letter.asc", "-z", "maren pass", "+batchmode"});
    EXPECT_EQ(apart.exit_code, 0) << apart.out << apart.err;
    EXPECT_EQ(file("joss-letter"), file("joss-letter.txt"));
    EXPECT_TRUE(contains(apart.out, "Writing signature certificate to 'joss-letter.sig'"));
    // The two files written by -b are checked against each other: the signature is good only if
    // both came out of the message unchanged.
    PgpRun check = pgp({"joss-letter.sig", "joss-letter", "+batchmode"});
    EXPECT_TRUE(contains(check.out, "Good signature from user \"Joss Ferreira")) << check.out;
}

TEST_F(Pgp2Messages, WrongPassPhrases) {
    PgpRun key = pgp({"to-maren.asc", "-z", "wrong", "-o", "out", "+batchmode"});
    // The exit code tells the two failures apart: 31 when the pass phrase for a secret key is
    // wrong, 32 when the one for conventional encryption is.
    EXPECT_EQ(key.exit_code, 31);
    EXPECT_TRUE(contains(key.out, "Error:  Bad pass phrase."));
    PgpRun conventional = pgp({"archive.pgp", "-z", "wrong", "-o", "out", "+batchmode"});
    EXPECT_EQ(conventional.exit_code, 32) << conventional.out;
    EXPECT_FALSE(exists(dir / "out"));
}

// The words genuine PGP 2.6.3i prints here: a bad signature with the time it
// was made, the conventional pass phrase's sentence before each try, and
// the plaintext's name before the question about the file that is there.
TEST_F(Pgp2Messages, WordsAsGenuineSaysThem) {
    std::string clear = file("clear.asc");
    // One character of the signed text changes and the length stays the same, so the armor and the
    // signature itself remain intact. If "From" were missing, find would give npos and replace
    // would throw.
    clear.replace(clear.find("From"), 4, "Fro!");
    write_text(dir / "bad.asc", clear);
    PgpRun bad = pgp({"bad.asc", "-o", "bad.txt"});
    // Outside batch mode a bad signature does not change the exit code, so only the printed words
    // report it.
    EXPECT_EQ(bad.exit_code, 0) << bad.out << bad.err;
    EXPECT_TRUE(contains(bad.out, "\nBad signature from user \"Maren Holt <maren@example.org>\".\n"
                                  "Signature made 2026/12/21 00:53 GMT using 1024-bit key, key ID "
                                  "77B97B39\n"))
        << bad.out;

    // The first line of input fails and the second succeeds. The expected text starts at the
    // error, so it shows that the explaining sentence is printed again before the second try.
    PgpRun second = pgp({"archive.pgp", "-o", "out"}, "wrong\nold archive\n");
    EXPECT_EQ(second.exit_code, 0) << second.out << second.err;
    EXPECT_TRUE(contains(second.out, "Error:  Bad pass phrase.\n"
                                     "\nYou need a pass phrase to decrypt this file. \n"
                                     "Enter pass phrase: "))
        << second.out;

    PgpRun named = pgp({"to-maren.asc", "-o", "to-maren.txt"}, "maren pass\ny\n");
    EXPECT_EQ(named.exit_code, 0) << named.out << named.err;
    EXPECT_TRUE(contains(named.out, "\nPlaintext filename: to-maren.txt\n"
                                    "\n\aOutput file 'to-maren.txt' already exists.  Overwrite (y/N)? "))
        << named.out;
    // Equal first and last positions mean that the name is printed exactly once; the check before
    // this one has ruled out that both are npos.
    EXPECT_EQ(named.out.find("Plaintext filename"), named.out.rfind("Plaintext filename"));
    EXPECT_EQ(file("to-maren.txt").size(), 59u);
}

// What pgp writes for PGP 2.x keys: version 3 session keys for each
// recipient, IDEA data without an integrity packet, version 3 MD5
// signatures; and pgp reads it back.
TEST_F(Pgp2Messages, MadeInTheFormPgp2Reads) {
    // The second line starts with "From " and the third with a dash, the two line starts that the
    // clear signature has to escape further down.
    write_text(dir / "reply.txt", "Dear Joss,\nFrom now on we meet on Thursdays.\n- Maren\n");
    std::string reply = file("reply.txt");
    const struct {
        std::vector<std::string> args;
        const char* output;
        bool signed_message;
        int recipients;
    } cases[] = {
        {{"-eat", "reply.txt", "Joss", "Maren"}, "reply.txt.asc", false, 2},
        {{"-seat", "reply.txt", "Joss", "Maren"}, "reply.txt.asc", true, 2},
        {{"-se", "reply.txt", "Maren"}, "reply.txt.pgp", true, 1},
        {{"-sat", "+clearsig=off", "reply.txt"}, "reply.txt.asc", true, 0},
        {{"-sat", "+clearsig=on", "reply.txt"}, "reply.txt.asc", true, 0},
        {{"-c", "reply.txt", "-z", "a new pass"}, "reply.txt.pgp", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = c.args;
        // Four cases write reply.txt.asc and two write reply.txt.pgp, so +force is needed to
        // replace the file of an earlier case. In the -c case the table's own pass phrase comes
        // before this one.
        args.insert(args.end(), {"-z", "maren pass", "+batchmode", "+force"});
        PgpRun made = pgp(args);
        ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
        EXPECT_FALSE(contains(made.out + made.err, "gpg:")) << made.err;
        std::string output = file(c.output);
        // The -sat outputs are signed but not encrypted, so there are no session keys or encrypted
        // data to look for. In the other cases a leading '-' means armor: a binary packet starts
        // with a byte whose top bit is set, which '-' never has.
        if (c.args[0] != "-sat") {
            // The packets view into the stream, which must outlive them.
            const std::string binary = output[0] == '-' ? *pgp26::openpgp::dearmor(output) : output;
            auto packets = pgp26::read_packets(binary);
            ASSERT_TRUE(packets);
            int session_keys = 0;
            for (const pgp26::Packet& p : *packets) {
                EXPECT_NE(p.tag, 18) << "integrity-protected data";
                if (p.tag == 1) {
                    ++session_keys;
                    EXPECT_EQ(p.body[0], 3);
                }
            }
            // The encrypted data must come last, after the session keys: -eat to Joss and Maren
            // gives two packets with tag 1 and then this one, while -c gives no tag 1 at all.
            EXPECT_EQ(packets->back().tag, pgp26::pgp2::tag_conventional);
            EXPECT_EQ(session_keys, c.recipients);
        }
        PgpRun back = pgp({c.output, "-o", "back", "-z", "maren pass", "-z", "a new pass",
                           "+batchmode", "+force"});
        // In batch mode, 1 means that there was no good signature, not that decryption failed; the
        // comparison of the plaintext settles that.
        EXPECT_EQ(back.exit_code, c.signed_message ? 0 : 1) << back.out << back.err;
        EXPECT_EQ(file("back"), reply);
        EXPECT_EQ(contains(back.out, "Good signature from user \"Maren Holt"), c.signed_message);
    }
    // A clear signature as PGP 2.x writes it: "From " dash-escaped, an empty
    // line before the signature (the text's last line end is signed).
    EXPECT_TRUE(contains(file("reply.txt.asc"), "- From now on"));
    // These checks read what the loop left behind. The +clearsig=on case must stay the last one
    // that writes reply.txt.asc, or another case's output would be examined here. The line "-
    // Maren" gets a second dash when it is escaped.
    EXPECT_TRUE(contains(file("reply.txt.asc"), "- - Maren\n\n-----BEGIN PGP SIGNATURE-----"));
    // A detached signature: version 3, MD5, by Maren.
    PgpRun detached = pgp({"-sb", "reply.txt", "-z", "maren pass", "+batchmode"});
    ASSERT_EQ(detached.exit_code, 0) << detached.out << detached.err;
    auto sig = pgp26::pgp2::read_ring_packets(file("reply.txt.sig"));
    ASSERT_TRUE(sig && sig->size() == 1);
    auto facts = pgp26::pgp2::read_signature_facts(sig->front());
    EXPECT_EQ(facts.version, 3);
    EXPECT_EQ(facts.hash_algorithm, 1);
    // The full 64-bit key ID; its lower half, 77B97B39, is what the listings and messages show.
    EXPECT_EQ(facts.signer, 0x3EE3096377B97B39u);
    // Only the signature is named, so pgp has to find reply.txt by itself.
    PgpRun check = pgp({"reply.txt.sig", "+batchmode"});
    EXPECT_TRUE(contains(check.out, "Good signature from user \"Maren Holt")) << check.out;
}

TEST_F(Pgp2Messages, EyesOnlyAndWipe) {
    write_text(dir / "secret.txt", "For your eyes only.\n");
    PgpRun made = pgp({"-eatmw", "secret.txt", "Maren", "+batchmode"});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    EXPECT_FALSE(exists(dir / "secret.txt"));
    EXPECT_TRUE(contains(made.out, "File secret.txt wiped and deleted."));
    PgpRun read = pgp({"secret.txt.asc", "-z", "maren pass"});
    EXPECT_TRUE(contains(read.out, "This message is marked \"For your eyes only\".")) << read.out;
    // The wiped file must not come back: secret.txt is also the name that is left when .asc is
    // dropped from the message just read.
    EXPECT_FALSE(exists(dir / "secret.txt"));
}

// A conventional PGP 2.x message read in a home of OpenPGP keys: gpg1
// decrypts it.
TEST(Pgp2MessagesElsewhere, IdeaArchiveInAGnupgHome) {
    TempDir dir;
    std::string home = dir / "gnupg-home";
    copy_home(pgp2_fixture("home"), home);
    // With both PGP 2.x rings gone, no key of that kind can help; the message needs only its pass
    // phrase.
    for (const char* ring : {"pubring.pgp", "secring.pgp"})
        std::remove((home + "/" + ring).c_str());
    pgp2_file_copy(dir, "messages/archive.pgp");
    PgpRun r = run_pgp(home, {"archive.pgp", "-z", "old archive", "-o", "out", "+batchmode"}, "",
                       dir.path());
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(read_text(dir / "out"), read_text(pgp2_fixture("messages/archive.txt")));
    EXPECT_TRUE(contains(r.err, "WARNING:  This is PGP 2.x data"));
    // Reading old data must not bring back the secret ring removed above.
    EXPECT_FALSE(exists(home + "/secring.pgp"));
}

}  // namespace
}  // namespace pgp_test
