// The message commands of the real pgp against real gpg: output files,
// messages and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "bridge/process.hpp"
#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

// Tests look for "Tuesday" to tell whether the text was shown, and one of them replaces that word
// to break a signature.
const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

class Messages : public MessageTest {
  protected:
    void SetUp() override {
        // Must come first: it creates the working directory that write_file writes to.
        MessageTest::SetUp();
        write_file("letter.txt", letter);
    }
};

TEST_F(Messages, EncryptsForSeveralRecipientsWithPgpNames) {
    struct Case {
        std::vector<std::string> options;
        std::string output;
        std::string message;
    };
    // The option letters may be grouped or split, as "-a" with "-te" shows. A name given with -o
    // is used as it stands, without an added extension.
    const Case cases[] = {
        {{"-e"}, "letter.txt.pgp", "\nCiphertext file: letter.txt.pgp\n"},
        {{"-ea"}, "letter.txt.asc", "\nTransport armor file: letter.txt.asc\n"},
        {{"-a", "-te"}, "letter.txt.asc", "\nTransport armor file: letter.txt.asc\n"},
        {{"-eta", "-o", "out.bin"}, "out.bin", "\nTransport armor file: out.bin\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"letter.txt", "alice", "bob"});
        PgpRun r = pgp(args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Recipients' public key(s) will be used to encrypt."));
        EXPECT_TRUE(contains(r.out, "Key for user ID: Alice Owner <alice@example.org>"));
        EXPECT_TRUE(contains(r.out, "Key for user ID: Bob Locked <bob@example.org>"));
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        // gpg counts the keys in the file itself, so Alice and Bob must both really be recipients
        // and not just be named in the messages.
        EXPECT_EQ(recipients_of(c.output), 2);
        // Two cases write letter.txt.asc; without the removal the second would meet the overwrite
        // question.
        std::remove(path(c.output).c_str());
    }
}

TEST_F(Messages, DecryptsBackToTheSameBytes) {
    // The explicit length is needed because the data begins with a zero byte, at which a plain
    // literal would end. The line end and the 0x1a would show any treatment of the file as text.
    std::string binary("\x00\x01\xff\r\n\x1a binary", 12);
    write_file("data.bin", binary);
    ASSERT_EQ(pgp({"-e", "data.bin", "alice", "bob"}).exit_code, 0);
    // With the source gone, the bytes read back below can only come from the decryption, and no
    // overwrite question comes up.
    std::remove(path("data.bin").c_str());
    PgpRun r = pgp({"data.bin.pgp"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "File is encrypted.  Secret key is required to read it."));
    EXPECT_TRUE(contains(r.out, "\nPlaintext filename: data.bin\n"));
    EXPECT_EQ(read_file("data.bin"), binary);

    // "pgp name" finds name.asc, name.pgp or name.sig.
    ASSERT_EQ(pgp({"-ea", "letter.txt", "alice"}).exit_code, 0);
    // The name given next no longer exists as a file, so pgp has to find letter.txt.asc from it.
    std::remove(path("letter.txt").c_str());
    EXPECT_EQ(pgp({"letter.txt"}).exit_code, 0);
    EXPECT_EQ(read_file("letter.txt"), letter);
}

TEST_F(Messages, SignedAndEncryptedMessageIsVerified) {
    // No signer is named, so Alice signs as MyName, and her key needs no pass phrase. Bob is the
    // only recipient.
    PgpRun made = pgp({"-esa", "letter.txt", "bob"});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    EXPECT_TRUE(contains(made.out, "A secret key is required to make a signature."));
    std::remove(path("letter.txt").c_str());
    // Reading takes Bob's secret key, which is locked; PGPPASS supplies the phrase, as there is no
    // terminal to ask on.
    PgpRun r = pgp({"letter.txt.asc"}, "", {{"PGPPASS", bob_passphrase}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Key for user ID: Bob Locked <bob@example.org>"));
    EXPECT_TRUE(contains(r.out, "File has signature.  Public key is required to check signature."));
    EXPECT_TRUE(contains(r.out,
                         "\nGood signature from user \"Alice Owner <alice@example.org>\".\n"
                         "Signature made "));
    EXPECT_EQ(read_file("letter.txt"), letter);
}

TEST_F(Messages, ClearSignatureAndBadSignatureAfterTampering) {
    // Velkor's clear-signing line: the recipients are given but not used.
    PgpRun made = pgp({"-sat", "+clearsig=on", "letter.txt", "carol"});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    EXPECT_TRUE(contains(made.out, "\nClear signature file: letter.txt.asc\n"));
    std::string signed_text = *read_file("letter.txt.asc");
    ASSERT_TRUE(contains(signed_text, "-----BEGIN PGP SIGNED MESSAGE-----"));
    ASSERT_TRUE(contains(signed_text, "the meeting is on Tuesday."));

    std::remove(path("letter.txt").c_str());
    PgpRun good = pgp({"letter.txt.asc"});
    EXPECT_EQ(good.exit_code, 0);
    EXPECT_TRUE(
        contains(good.out, "Good signature from user \"Alice Owner <alice@example.org>\"."));
    EXPECT_EQ(read_file("letter.txt"), letter);

    std::size_t at = signed_text.find("Tuesday");
    // Both words have seven letters, so only the signed content changes and the layout of the
    // message stays whole.
    signed_text.replace(at, 7, "Fridays");
    write_file("letter.txt.asc", signed_text);
    // The good run above wrote this file again; it has to go so that the last check proves the bad
    // run wrote it.
    std::remove(path("letter.txt").c_str());
    PgpRun bad = pgp({"letter.txt.asc"});
    // PGP: a bad signature still writes the text and exits 0.
    EXPECT_EQ(bad.exit_code, 0) << bad.out << bad.err;
    // The bells are part of the expected text, one before the warning and one after it.
    EXPECT_TRUE(contains(bad.out, "\a\nWARNING: Bad signature, doesn't match file contents!\a\n"));
    EXPECT_TRUE(contains(bad.out, "Bad signature from user \"Alice Owner <alice@example.org>\"."));
    EXPECT_FALSE(contains(bad.out, "Good signature"));
    EXPECT_TRUE(exists("letter.txt"));
}

TEST_F(Messages, SignedOnlyAndDetachedSignatures) {
    ASSERT_EQ(pgp({"-s", "letter.txt"}).exit_code, 0);
    EXPECT_TRUE(exists("letter.txt.pgp"));
    PgpRun detached = pgp({"-sb", "letter.txt"});
    ASSERT_EQ(detached.exit_code, 0) << detached.out << detached.err;
    EXPECT_TRUE(contains(detached.out, "\nSignature file: letter.txt.sig\n"));
    // gpg checks the signature independently, so a mistake shared by pgp's signing and checking
    // would still show.
    EXPECT_EQ(gpg({"--verify", path("letter.txt.sig"), path("letter.txt")}).exit_code, 0);

    // Only the signature is named. The text is found by dropping .sig, which is why letter.txt is
    // still in place.
    PgpRun checked = pgp({"letter.txt.sig"});
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    EXPECT_TRUE(contains(checked.out, "has signature, but with no text."));
    EXPECT_TRUE(contains(checked.out, "Text is assumed to be in file 'letter.txt'."));
    EXPECT_TRUE(contains(checked.out, "Good signature from user"));
    EXPECT_TRUE(
        contains(checked.out, "Signature and text are separate.  No output file produced."));
}

TEST_F(Messages, ConventionalEncryptionWithPgppass) {
    const std::map<std::string, std::string> phrase = {{"PGPPASS", "tax records 1993"}};
    PgpRun made = pgp({"-c", "letter.txt"}, "", phrase);
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    EXPECT_TRUE(contains(made.out, "You need a pass phrase to encrypt the file."));
    EXPECT_TRUE(contains(made.out, "\nCiphertext file: letter.txt.pgp\n"));
    std::remove(path("letter.txt").c_str());

    // In batch mode pgp asks for no other phrase, so the wrong one from the environment ends the
    // run with 32.
    PgpRun wrong = pgp({"+batchmode", "letter.txt.pgp"}, "", {{"PGPPASS", "tax records 1994"}});
    EXPECT_EQ(wrong.exit_code, 32) << wrong.out;
    // A failed decryption must leave no output file, not even an empty one.
    EXPECT_FALSE(exists("letter.txt"));

    PgpRun r = pgp({"letter.txt.pgp"}, "", phrase);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "File is conventionally encrypted."));
    EXPECT_EQ(read_file("letter.txt"), letter);
}

TEST_F(Messages, KeepSignatureGivesAVerifiableSignedMessage) {
    ASSERT_EQ(pgp({"-esa", "letter.txt", "alice"}).exit_code, 0);
    std::remove(path("letter.txt").c_str());
    // "n": keep the name instead of the offered .pgp.
    PgpRun r = pgp({"-d", "letter.txt.asc"}, "n\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nThis file has a signature, which will be left in place.\n"));
    EXPECT_TRUE(contains(r.out, "may contain more ciphertext or signature."));
    // gpg can verify this file only if the encryption was taken off and the signed message inside
    // was kept whole.
    PgpRun verified = gpg({"--status-fd", "1", "--verify", path("letter.txt")});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    EXPECT_TRUE(contains(verified.out, "GOODSIG"));
}

TEST_F(Messages, DetachSignatureWhileDecrypting) {
    ASSERT_EQ(pgp({"-es", "letter.txt", "bob"}).exit_code, 0);
    std::remove(path("letter.txt").c_str());
    // Splits the message into two files: the text under its own name and the signature beside it
    // as letter.txt.sig.
    PgpRun r = pgp({"-b", "letter.txt.pgp"}, "", {{"PGPPASS", bob_passphrase}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nWriting signature certificate to 'letter.txt.sig'\n"));
    EXPECT_EQ(read_file("letter.txt"), letter);
    PgpRun verified =
        gpg({"--status-fd", "1", "--verify", path("letter.txt.sig"), path("letter.txt")});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    EXPECT_TRUE(contains(verified.out, "GOODSIG"));

    // A text-mode signed message: the text comes back with local line ends.
    write_file("note.txt", "one\r\ntwo\r\n");
    // Clear signing is switched off here so that -sta makes an ordinary signed message, from which
    // a signature can be detached.
    ASSERT_EQ(pgp({"-sta", "+clearsig=off", "note.txt"}).exit_code, 0);
    std::remove(path("note.txt").c_str());
    ASSERT_EQ(pgp({"-b", "note.txt.asc"}).exit_code, 0);
    // A text-mode signature is computed over the text with its line ends in one fixed form, so it
    // still holds after they were converted to the local ones.
    EXPECT_EQ(gpg({"--verify", path("note.txt.sig"), path("note.txt")}).exit_code, 0);
}

TEST_F(Messages, OriginalFileNameOnlyByItsBaseNameAndRefusedWhenUnusable) {
    struct Case {
        std::string stored;
        std::string written;  // where the plaintext ends up
        bool refused;
    };
    // Only the part after the last slash is used: "../escape.txt" is written as escape.txt in the
    // working directory. For "dir/" that part is empty, so the name is refused and the output is
    // called msg, which is msg.pgp without its extension.
    const Case cases[] = {
        {"report.txt", "report.txt", false},
        {"../escape.txt", "escape.txt", false},
        {"/etc/cron.d/job", "job", false},
        {"dir/", "msg", true},
        {".", "msg", true},
        {"..", "msg", true},
        {"bell\007name", "msg", true},
        {"new\nline", "msg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // gpg makes these messages because it stores any name it is given, also those pgp would
        // not write by itself.
        PgpRun made = gpg({"--yes", "--recipient", "alice", "--set-filename", c.stored, "--output",
                           path("msg.pgp"), "--encrypt", path("letter.txt")});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        PgpRun r = pgp({"-p", "msg.pgp"});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(read_file(c.written), letter);
        // Compared as two truth values, so the message must appear for each refused name and must
        // be absent for each accepted one.
        EXPECT_EQ(contains(r.out, "The original file name"), c.refused) << r.out;
        // Looks in the parent of the working directory, where the name would lead if it were
        // followed as stored.
        EXPECT_FALSE(exists("../escape.txt"));
        // Several cases end in msg, and a file left there would bring up the overwrite question in
        // the next one.
        std::remove(path(c.written).c_str());
    }
}

TEST_F(Messages, EyesOnlyMessageIsNeverSaved) {
    PgpRun made = pgp({"-atme", "letter.txt", "alice"});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    std::remove(path("letter.txt").c_str());
    // The first element spells out its type because the list's type is deduced from it; the bare
    // braces after it could not supply one. Each set of options would write some file for an
    // ordinary message.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"letter.txt.asc"},
                                                 {"-p", "letter.txt.asc"},
                                                 {"-d", "letter.txt.asc"},
                                                 {"-b", "letter.txt.asc"}}) {
        SCOPED_TRACE(args.front());
        PgpRun r = pgp(args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "This message is marked \"For your eyes only\"."));
        EXPECT_FALSE(exists("letter.txt"));
        EXPECT_FALSE(exists("_CONSOLE"));
        // Output goes to a pipe here, and the text must not appear in it either.
        EXPECT_FALSE(contains(r.out, "Tuesday"));
    }

    // The length keeps the leading zero byte, which makes the data plainly not text. The refusal
    // comes with exit code 1.
    write_file("image.bin", std::string("\x00\x01\x02", 3));
    PgpRun binary = pgp({"-em", "image.bin", "alice"});
    EXPECT_EQ(binary.exit_code, 1);
    EXPECT_TRUE(contains(binary.out, "Error: Only text files may be sent as display-only."));
}

TEST_F(Messages, ShowOnScreenThenOfferToSave) {
    ASSERT_EQ(pgp({"-ea", "letter.txt", "alice"}).exit_code, 0);
    std::remove(path("letter.txt").c_str());
    // The answer n leaves nothing on disk, and letter.txt.asc stays, so the same message can be
    // shown again below.
    PgpRun no = pgp({"-m", "letter.txt.asc"}, "n\n");
    EXPECT_EQ(no.exit_code, 0) << no.out << no.err;
    EXPECT_TRUE(
        contains(no.out, "\n\nPlaintext message follows...\n------------------------------\n"));
    EXPECT_TRUE(contains(no.out, "the meeting is on Tuesday."));
    EXPECT_TRUE(contains(no.out, "Save this file permanently (y/N)? "));
    EXPECT_FALSE(exists("letter.txt"));

    // Two answers are fed in: y to the question, then a name that replaces the offered letter.txt.
    PgpRun yes = pgp({"-m", "letter.txt.asc"}, "y\nkept.txt\n");
    EXPECT_EQ(yes.exit_code, 0) << yes.out << yes.err;
    EXPECT_TRUE(contains(yes.out, "Enter filename to save file as: [letter.txt]: "));
    EXPECT_EQ(read_file("kept.txt"), letter);
}

TEST_F(Messages, OverwriteQuestionAndNewName) {
    // Known content, by which the checks below tell an untouched file from one that was written
    // over.
    write_file("letter.txt.pgp", "old");
    // n refuses the overwrite and "second" answers the request for a new name, which becomes
    // second.pgp.
    PgpRun renamed = pgp({"-e", "letter.txt", "alice"}, "n\nsecond\n");
    EXPECT_EQ(renamed.exit_code, 0) << renamed.out << renamed.err;
    EXPECT_TRUE(contains(renamed.out,
                         "\n\aOutput file 'letter.txt.pgp' already exists.  Overwrite (y/N)? "));
    EXPECT_TRUE(contains(renamed.out, "\nEnter new file name: "));
    EXPECT_EQ(read_file("letter.txt.pgp"), "old");
    EXPECT_TRUE(exists("second.pgp"));  // the usual extension is added

    PgpRun overwritten = pgp({"-e", "letter.txt", "alice"}, "y\n");
    EXPECT_EQ(overwritten.exit_code, 0);
    EXPECT_NE(read_file("letter.txt.pgp"), "old");

    // n again, but the empty line gives no new name, so the command ends without output.
    PgpRun declined = pgp({"-e", "letter.txt", "alice"}, "n\n\n");
    EXPECT_EQ(declined.exit_code, 127);  // PGP: no error code set on that path

    // Batch mode asks nothing: it reports the existing file and fails.
    PgpRun batch = pgp({"+batchmode", "-e", "letter.txt", "alice"});
    EXPECT_NE(batch.exit_code, 0);
    EXPECT_TRUE(contains(batch.out, "Output file 'letter.txt.pgp' already exists.\n"));

    // Decryption output that exists: refused overwrite and no new name is 3.
    PgpRun refused = pgp({"letter.txt.pgp"}, "n\n\n");
    EXPECT_EQ(refused.exit_code, 3);
    EXPECT_EQ(read_file("letter.txt"), letter);

    // With +force the existing file is replaced without a question, so no input is needed.
    PgpRun forced = pgp({"+force", "-e", "letter.txt", "alice"});
    EXPECT_EQ(forced.exit_code, 0);
}

TEST_F(Messages, WipeOverwritesAndDeletesTheInput) {
    // The w wipes the plaintext once it is encrypted; the ciphertext must be there while the
    // source is gone.
    PgpRun r = pgp({"-ew", "letter.txt", "alice"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nFile letter.txt wiped and deleted. \n"));
    EXPECT_FALSE(exists("letter.txt"));
    EXPECT_TRUE(exists("letter.txt.pgp"));

    // A name that is a link to another file: that file is left as it was.
    write_file("target.txt", letter);
    // Wiping through the link would overwrite the target's data, so the command has to refuse with
    // 3.
    ASSERT_EQ(symlink(path("target.txt").c_str(), path("link.txt").c_str()), 0);
    PgpRun linked = pgp({"-ew", "link.txt", "alice"});
    EXPECT_EQ(linked.exit_code, 3);
    EXPECT_EQ(read_file("target.txt"), letter);
}

TEST_F(Messages, RecipientsThatCannotBeUsedAsIs) {
    // Not certified: PGP's warning and question; yes encrypts, no skips.
    PgpRun yes = pgp({"-e", "letter.txt", "carol"}, "y\n");
    EXPECT_EQ(yes.exit_code, 0) << yes.out << yes.err;
    EXPECT_TRUE(contains(yes.out,
                         "WARNING:  Because this public key is not certified with a "
                         "trusted\nsignature"));
    EXPECT_TRUE(contains(yes.out, "\nAre you sure you want to use this public key (y/N)? "));
    EXPECT_EQ(recipients_of("letter.txt.pgp"), 1);
    // Removed so that the run answered with n can show that it writes no file.
    std::remove(path("letter.txt.pgp").c_str());

    PgpRun no = pgp({"-e", "letter.txt", "carol"}, "n\n");
    EXPECT_EQ(no.exit_code, 21);
    EXPECT_TRUE(contains(no.out, "Skipping userid carol"));
    EXPECT_TRUE(contains(no.out, "Encryption error"));
    EXPECT_FALSE(exists("letter.txt.pgp"));

    // A revoked key is refused outright, so no answer is supplied.
    PgpRun revoked = pgp({"-e", "letter.txt", "dave"});
    EXPECT_EQ(revoked.exit_code, 21);
    EXPECT_TRUE(contains(revoked.out, "Sorry, this key has been revoked by its owner."));

    PgpRun missing = pgp({"-e", "letter.txt", "nobody@nowhere"});
    EXPECT_EQ(missing.exit_code, 21);
    EXPECT_TRUE(contains(missing.out, "Key matching userid 'nobody@nowhere' not found in file"));

    // One missing recipient does not stop the others.
    PgpRun some = pgp({"-e", "letter.txt", "nobody@nowhere", "alice"});
    EXPECT_EQ(some.exit_code, 0);
    // Two names were given, but only Alice's key was found, so the count is 1.
    EXPECT_EQ(recipients_of("letter.txt.pgp"), 1);
}

TEST_F(Messages, MessagesThatCannotBeRead) {
    // Carol's key is not certified, so the y is needed before pgp encrypts to it.
    PgpRun made = pgp({"-e", "-o", "for-carol.pgp", "letter.txt", "carol"}, "y\n");
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    // The home has only Carol's public key: pgp can name her as the reader but cannot decrypt.
    PgpRun r = pgp({"for-carol.pgp"});
    EXPECT_EQ(r.exit_code, 31) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nThis message can only be read by:\n  Carol Stranger"));
    EXPECT_TRUE(contains(r.out, "You do not have the secret key needed to decrypt this file."));
    EXPECT_FALSE(exists("for-carol"));

    // The plain letter is no PGP file of any kind, which gives 3; the missing file below gives 2.
    PgpRun garbage = pgp({"letter.txt"});
    EXPECT_EQ(garbage.exit_code, 3);
    EXPECT_TRUE(contains(garbage.out, "is not a ciphertext, signature, or key file."));

    PgpRun absent = pgp({"absent.pgp"});
    EXPECT_EQ(absent.exit_code, 2);
    EXPECT_TRUE(contains(absent.out, "File 'absent.pgp' does not exist."));

    // Batch mode: a file without a good signature is "alternate success".
    ASSERT_EQ(pgp({"-e", "letter.txt", "alice"}).exit_code, 0);
    // letter.txt is still there, so +force is needed, as batch mode would not ask about replacing
    // it.
    EXPECT_EQ(pgp({"+batchmode", "+force", "letter.txt.pgp"}).exit_code, 1);
}

// Has no SetUp of its own; each test writes letter.txt itself, since some of the runs delete it.
class VelkorLines : public MessageTest {};

// The argument strings Velkor builds for "Encrypt" and "Decrypt".
TEST_F(VelkorLines, EncryptionLines) {
    struct Case {
        std::vector<std::string> options;
        std::string armor;  // first line of letter.txt.asc
        bool wiped;
    };
    // The cases with w in their options are those that must delete the source.
    const Case cases[] = {
        {{"-ate"}, "-----BEGIN PGP MESSAGE-----", false},
        {{"-atse"}, "-----BEGIN PGP MESSAGE-----", false},
        {{"-atswe"}, "-----BEGIN PGP MESSAGE-----", true},
        {{"-atme"}, "-----BEGIN PGP MESSAGE-----", false},
        {{"-sat", "+clearsig=on"}, "-----BEGIN PGP SIGNED MESSAGE-----", false},
        {{"-sats", "+clearsig=on"}, "-----BEGIN PGP SIGNED MESSAGE-----", false},
        {{"-satwm", "+clearsig=on"}, "-----BEGIN PGP SIGNED MESSAGE-----", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front());
        // Written anew for each case, because a wiping case before it has removed the file.
        write_file("letter.txt", letter);
        std::vector<std::string> args = c.options;
        // One recipient is given by the full user ID and the other by a part of it; both have to
        // find their key.
        args.insert(args.end(), {"letter.txt", "Alice Owner <alice@example.org>", "Bob Locked"});
        PgpRun r = pgp(args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        auto output = read_file("letter.txt.asc");
        // Stops before the optional is read when pgp wrote no file.
        ASSERT_TRUE(output);
        EXPECT_EQ(output->substr(0, c.armor.size()), c.armor);
        EXPECT_EQ(exists("letter.txt"), !c.wiped);
        std::remove(path("letter.txt.asc").c_str());
    }
}

TEST_F(VelkorLines, DecryptionLines) {
    write_file("letter.txt", letter);
    // Alice is signer and only recipient, so none of the runs below needs a pass phrase.
    ASSERT_EQ(pgp({"-atse", "letter.txt", "alice"}).exit_code, 0);
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> written;
    };
    // The second list names the files a run must leave. The last two cases show the message on the
    // screen and must leave none.
    const Case cases[] = {
        {{}, {"letter.txt"}},
        {{"-d"}, {"letter.txt.pgp"}},  // PGP offers the .pgp name, Yes by default
        {{"-dp"}, {"letter.txt.pgp"}},
        {{"-b"}, {"letter.txt", "letter.txt.sig"}},
        {{"-m"}, {}},
        {{"-dpbm"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "none" : c.options.front());
        std::remove(path("letter.txt").c_str());
        std::vector<std::string> args = c.options;
        args.push_back("letter.txt.asc");
        // No input is given, so any question is settled by its default answer.
        PgpRun r = pgp(args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        for (const std::string& name : c.written) {
            EXPECT_TRUE(exists(name)) << name;
            std::remove(path(name).c_str());
        }
        // The expected files were just removed, so a letter.txt found now was written by a run
        // that should not have made it.
        EXPECT_FALSE(exists("letter.txt"));
    }
}

TEST_F(Messages, SignatureByAKeyNotOnTheRing) {
    // A home of its own, so that Eve's public key never gets onto the ring pgp reads.
    std::string other = dir() + "/other-home";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    // Does not use the fixture's gpg(), whose options tie it to the test's home and ring.
    auto gpg_other = [&](std::vector<std::string> args) {
        std::vector<std::string> argv = {"gpg", "--homedir", other, "--batch"};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildRun run;
        run.argv = argv;
        return run_child(run);
    };
    ASSERT_EQ(gpg_other({"--passphrase", "", "--quick-generate-key", "Eve <eve@example.com>",
                         "future-default", "default", "never"})
                  .exit_code,
              0);
    ASSERT_EQ(gpg_other({"--output", path("signed.pgp"), "--sign", path("letter.txt")}).exit_code,
              0);
    // TearDown stops only the agent of the test's own home, so this one is ended here.
    ChildRun kill;
    kill.argv = {"gpgconf", "--homedir", other, "--kill", "gpg-agent"};
    run_child(kill);
    PgpRun r = pgp({"signed.pgp"});
    // A signature that cannot be checked is a warning, not a failure: the exit code is 0 and the
    // text is written to "signed", the name without .pgp.
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\n\aKey matching expected Key ID "));
    EXPECT_TRUE(contains(r.out,
                         "\nWARNING: Can't find the right public key-- can't check signature "
                         "integrity.\n"));
    EXPECT_EQ(read_file("signed"), letter);
}

TEST_F(Messages, KeyFileIsListedAndOfferedForTheRing) {
    // Only Carol's public key is exported, armored, which makes the file one that holds keys and
    // no message.
    PgpRun exported = gpg({"--armor", "--export", "carol"});
    ASSERT_EQ(exported.exit_code, 0);
    write_file("carol.asc", exported.out);
    // The n declines the offer to add the key; the listing comes before that question, so it is
    // shown all the same.
    PgpRun r = pgp({"carol.asc"}, "n\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nFile contains key(s).  Contents follow..."));
    EXPECT_TRUE(contains(r.out, "Carol Stranger <carol@example.net>"));
    EXPECT_TRUE(contains(r.out, "1 matching key found."));
    EXPECT_TRUE(contains(r.out, "Do you want to add this keyfile to keyring '"));
}

}  // namespace
}  // namespace pgp26::testing
