// Each key command of the real pgp on a copy of the fixture ring: the effect
// on the ring or the files, PGP's messages and the exit code.
#include <gtest/gtest.h>

#include "ring_fixture.hpp"

namespace pgp_test {
namespace {

// Gives each test its own copy of the fixture ring, so a test may delete, sign or revoke keys
// without changing what the next one sees. Key IDs still come from the shared fixture, because a
// copy holds the same keys.
class KeyCommands : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ring_fixture(); }
    void SetUp() override { home = fixture_copy(dir); }
    // Runs before dir is destroyed, so the agent is stopped while its home still exists.
    void TearDown() override { kill_agent(home); }

    // The input string holds the answers to pgp's questions, one per line in the order asked. A
    // changed or added question shifts all later answers.
    PgpRun pgp(const std::vector<std::string>& args, const std::string& input = "") {
        return run_pgp(home, args, input);
    }
    // Tags are the fixture's one-letter key names; at() throws for a tag that is not there.
    std::string id(const char* tag) const { return ring_fixture().ids.at(tag); }
    // Tells whether a key is on the ring without parsing a listing: the tests expect 0 when
    // something matches and 67 when nothing does. Disabled keys count as present.
    int view_exit(const std::string& search) {
        return pgp({"-kv", search, "pubring.pgp"}).exit_code;
    }

    TempDir dir;
    std::string home;
};

TEST_F(KeyCommands, AddKeysFromFile) {
    // Export comes before deletion, since the file is then the only source of the key. Both steps
    // use gpg directly, so that -ka alone is under test.
    ASSERT_TRUE(gpg(home, {"--armor", "--output", home + "/gus.asc", "--export",
                           ring_fixture().fprs.at("G")})
                    .ok());
    ASSERT_TRUE(gpg(home, {"--delete-keys", ring_fixture().fprs.at("G")}).ok());
    // Proves that the key is really gone; otherwise the add below would find nothing new.
    ASSERT_EQ(view_exit("gus"), 67);

    PgpRun added = pgp({"-ka", "gus.asc", "pubring.pgp"}, "n\n");
    EXPECT_EQ(added.exit_code, 0);
    EXPECT_TRUE(contains(added.out, "\nLooking for new keys...\n"));
    // This listing has two blanks between date and name, where -kv has one.
    EXPECT_TRUE(contains(added.out, "pub   255/" + id("G") + " 2020/01/02  Gus Plain"));
    EXPECT_TRUE(contains(added.out, "\nKeyfile contains:\n   1 new key(s)\n"));
    EXPECT_TRUE(contains(added.out, "Do you want to certify any of these keys yourself (y/N)? "));
    EXPECT_EQ(view_exit("gus"), 0);

    // The same file again: nothing is new, yet the exit code is still 0.
    PgpRun again = pgp({"-ka", "gus.asc", "pubring.pgp"});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_TRUE(contains(again.out, "No new keys or signatures in keyfile."));

    PgpRun missing = pgp({"-ka", "nosuch.asc", "pubring.pgp"});
    // The failures have codes of their own: 11 for a file that does not exist, 12 for one without
    // keys, 5 for a missing argument.
    EXPECT_EQ(missing.exit_code, 11);
    EXPECT_TRUE(contains(missing.out, "Key file 'nosuch.asc' does not exist."));

    write_text(home + "/junk.txt", "this is no key\n");
    PgpRun junk = pgp({"-ka", "junk.txt", "pubring.pgp"});
    EXPECT_EQ(junk.exit_code, 12);
    EXPECT_TRUE(contains(junk.out, "No keys found in 'junk.txt'."));
    EXPECT_EQ(pgp({"-ka"}).exit_code, 5);
}

TEST_F(KeyCommands, RemoveKey) {
    PgpRun declined = pgp({"-kr", "gus", "pubring.pgp"}, "n\n");
    // Declining is reported as a failure, unlike a key that is not found, which ends with 0
    // further down.
    EXPECT_EQ(declined.exit_code, 16);
    EXPECT_TRUE(contains(declined.out, "Are you sure you want this key removed (y/N)? "));
    EXPECT_EQ(view_exit("gus"), 0);

    PgpRun removed = pgp({"-kr", "gus", "pubring.pgp"}, "y\n");
    EXPECT_EQ(removed.exit_code, 0);
    EXPECT_TRUE(contains(removed.out, "Removing from key ring: 'pubring.pgp', userid \"gus\"."));
    EXPECT_TRUE(contains(removed.out, "\nKey removed from key ring.\n"));
    EXPECT_EQ(view_exit("gus"), 67);

    // Not found, and disabled keys are not found either: exit 0.
    PgpRun none = pgp({"-kr", "nobody", "pubring.pgp"});
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_TRUE(contains(none.out, "Key not found in key ring 'pubring.pgp'."));
    EXPECT_EQ(pgp({"-kr", "emil", "pubring.pgp"}, "y\n").exit_code, 0);
    // -kr passed over the disabled key despite the "y", while -kv still lists it.
    EXPECT_EQ(view_exit("emil"), 0);
}

TEST_F(KeyCommands, RemoveOneOfSeveralUserIds) {
    // Anna's key has two user IDs and a secret part: remove the second one only.
    PgpRun r = pgp({"-kr", "anna", "pubring.pgp"}, "n\nn\ny\n");
    // Three answers are read: the two "n" go to the questions before the second user ID, and the
    // "y" removes that one.
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Key has more than one user ID."));
    EXPECT_TRUE(contains(r.out, "Remove \"Anna at work <anna@work.example>\" (y/N)? "));
    EXPECT_TRUE(contains(r.out, "User ID removed from key ring."));
    EXPECT_EQ(view_exit("anna@work.example"), 67);
    // The first user ID still matches, so the key itself was kept.
    EXPECT_EQ(view_exit("anna@own.example"), 0);
}

TEST_F(KeyCommands, ExtractArmoredKey) {
    PgpRun r = pgp({"-kxa", "bruno", "brunokey", "pubring.pgp"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "\nTransport armor file: brunokey.asc\n"));
    EXPECT_TRUE(contains(r.out, "\nKey extracted to file 'brunokey.asc'.\n"));
    std::string text = read_text(home + "/brunokey.asc");
    // rfind with position 0 tests for a prefix: the file must begin with the listing header and
    // the key's line, ahead of the armor block.
    EXPECT_EQ(text.rfind("Type Bits/KeyID    Date       User ID\npub   255/" + id("B"), 0), 0u);
    EXPECT_TRUE(contains(text, "-----BEGIN PGP PUBLIC KEY BLOCK-----"));

    // The file exists: declined overwrite, then a new name that gets .asc.
    PgpRun renamed = pgp({"-kxa", "bruno", "brunokey.pgp", "pubring.pgp"}, "n\nother\n");
    // With armor on, brunokey.pgp becomes brunokey.asc and so meets the file written above. "n"
    // refuses the overwrite and "other" is the new name.
    EXPECT_EQ(renamed.exit_code, 0);
    EXPECT_TRUE(
        contains(renamed.out, "Output file 'brunokey.asc' already exists.  Overwrite (y/N)? "));
    EXPECT_TRUE(exists(home + "/other.asc"));

    PgpRun none = pgp({"-kxa", "nobody", "x", "pubring.pgp"});
    EXPECT_EQ(none.exit_code, 0);
    // A search without a match succeeds but must not leave an empty output file behind.
    EXPECT_FALSE(exists(home + "/x.asc"));

    // What was extracted goes into another ring.
    TempDir other;
    write_text(other / "config.txt", "");
    // The ring file does not exist yet in the new directory, so this also shows that -ka creates
    // one. The key file is given by its full path because it lies in the other home.
    PgpRun added = run_pgp(other.str(), {"-ka", home + "/brunokey.asc", other / "ring.pgp"});
    EXPECT_EQ(added.exit_code, 0) << added.out << added.err;
    EXPECT_EQ(run_pgp(other.str(), {"-kv", "bruno", other / "ring.pgp"}).exit_code, 0);
}

// Answer 3, "Usually", is stored as marginal owner trust and read back from the -kc table.
TEST_F(KeyCommands, EditOwnerTrust) {
    PgpRun r = pgp({"-ke", "gus", "pubring.pgp"}, "3\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "No secret key available.  Editing public key trust parameter."));
    EXPECT_TRUE(contains(r.out, "Current trust for this key's owner is: undefined"));
    EXPECT_TRUE(contains(r.out, "(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ? "));
    PgpRun table = pgp({"-kc", "*", "pubring.pgp"});
    // Two blanks lead because the mark is blank too. "marginal" is padded to nine and followed by
    // a separator, so two blanks come after it, but only one after the nine letters of
    // "undefined".
    EXPECT_TRUE(contains(table.out, "  " + id("G") + " marginal  undefined Gus Plain"));
    // Any other answer leaves the trust as it was.
    EXPECT_EQ(pgp({"-ke", "gus", "pubring.pgp"}, "x\n").exit_code, 0);
    EXPECT_TRUE(contains(pgp({"-kc", "*", "pubring.pgp"}).out, "  " + id("G") + " marginal "));
}

TEST_F(KeyCommands, EditOwnerTrustShowsTheKeysTrustAsPgpDoes) {
    // Fay: owner trust complete, certified by Anna, the owner's own key.
    PgpRun r = pgp({"-ke", "fay", "pubring.pgp"}, "\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(
        r.out, "\nKey for user ID: Fay Doe <fay@example.org>\n255-bit key, key ID " + id("F") +
                   ", created 2020/01/02\n"
                   "This user is completely trusted to certify other "
                   "keys.\n"
                   "This key/userID association is fully certified.\n"
                   "  Completely trusted certification from:\n"
                   "  Fay Doe <fay@example.org>\n"
                   "  Axiomatically trusted certification from:\n"
                   "  Anna Owner <anna@own.example>\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "Current trust for this key's owner is: complete"));
}

TEST_F(KeyCommands, EditOwnKey) {
    // A new user ID (not primary), then a pass phrase for the unprotected key.
    PgpRun r = pgp({"-ke", "anna@own", "pubring.pgp"},
                   "y\nAnna Third <anna@third.example>\nn\ny\nnew words\nnew words\n");
    // The answers in order: yes to a new user ID, its text, no to making it primary, yes to a new
    // pass phrase, then the phrase twice.
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nCurrent user ID: Anna Owner <anna@own.example>"));
    EXPECT_TRUE(contains(r.out, "\nSecret key ring updated...\n"));
    std::string listing = pgp({"-kv", "anna", "pubring.pgp"}).out;
    EXPECT_TRUE(contains(listing, " Anna Owner <anna@own.example>\n"));  // still the primary
    // The deep indent is that of a further user ID under a key line, so the new one was not made
    // primary.
    EXPECT_TRUE(
        contains(listing, "\n                              Anna Third <anna@third.example>"));
    // Signing shows whether the new pass phrase took effect. The wrong one has to be tried first:
    // after a successful signature, a second attempt ends with 18 anyway because the key is
    // already signed, and would prove nothing.
    EXPECT_EQ(
        pgp({"+batchmode", "-ks", "gus", "-u", "anna", "-z", "wrong", "pubring.pgp"}).exit_code,
        18);
    EXPECT_EQ(
        pgp({"+batchmode", "-ks", "gus", "-u", "anna", "-z", "new words", "pubring.pgp"}).exit_code,
        0);
}

TEST_F(KeyCommands, SignKey) {
    PgpRun r = pgp({"-ks", "gus", "-u", "anna", "pubring.pgp"}, "y\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "READ CAREFULLY:  Based on your own direct first-hand knowledge"));
    EXPECT_TRUE(contains(r.out, "\nKey signature certificate added.\n"));
    // In -kvv, 13 blanks separate the key ID from the signer's name, as signature_line writes
    // them.
    EXPECT_TRUE(contains(pgp({"-kvv", "gus", "pubring.pgp"}).out,
                         "sig       " + id("A") + "             Anna Owner"));

    PgpRun twice = pgp({"-ks", "gus", "-u", "anna", "pubring.pgp"}, "y\n");
    // Signing twice is refused with the same code as a declined question, so the message is needed
    // to tell them apart.
    EXPECT_EQ(twice.exit_code, 18);
    EXPECT_TRUE(contains(twice.out, "Key is already signed by user 'Anna Owner"));

    EXPECT_EQ(pgp({"-ks", "chidi", "-u", "anna", "pubring.pgp"}, "n\n").exit_code, 18);
    // Anna's key ID appears nowhere in the listing, so declining left no signature.
    EXPECT_FALSE(contains(pgp({"-kvv", "chidi", "pubring.pgp"}).out, id("A")));
}

// Each signature is asked about in turn: "n" keeps Bruno's own and "y" removes Anna's.
TEST_F(KeyCommands, RemoveSignatures) {
    PgpRun r = pgp({"-krs", "bruno", "pubring.pgp"}, "n\ny\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\nKey has 2 signature(s):\n"));
    // This list has its own columns: the ID starts one column earlier than in -kvv, and 15 blanks
    // follow it.
    EXPECT_TRUE(contains(r.out, "sig      " + id("A") + "               Anna Owner"));
    EXPECT_TRUE(contains(r.out, "\n1 key signature(s) removed.\n"));
    std::string listing = pgp({"-kvv", "bruno", "pubring.pgp"}).out;
    EXPECT_TRUE(contains(listing, "sig       " + id("B")));
    EXPECT_FALSE(contains(listing, "sig       " + id("A")));
    // One signature is left, so a single "n" answers everything and the ring stays as it is.
    EXPECT_TRUE(
        contains(pgp({"-krs", "bruno", "pubring.pgp"}, "n\n").out, "No key signatures removed."));
}

// The same command works both ways: on an enabled key it offers to disable, on a disabled one to
// enable again.
TEST_F(KeyCommands, DisableAndEnable) {
    PgpRun r = pgp({"-kd", "gus", "pubring.pgp"}, "y\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "\nDisable this key (y/N)? "));
    // The '-' takes the mark column right after "pub", so the size keeps its place; once enabled,
    // the column is blank again.
    EXPECT_TRUE(contains(pgp({"-kv", "gus", "pubring.pgp"}).out, "pub-  255/" + id("G")));

    PgpRun again = pgp({"-kd", "gus", "pubring.pgp"}, "y\n");
    EXPECT_TRUE(contains(again.out, "Key is disabled."));
    EXPECT_TRUE(contains(again.out, "Do you want to enable this key again (y/N)? "));
    EXPECT_TRUE(contains(pgp({"-kv", "gus", "pubring.pgp"}).out, "pub   255/" + id("G")));

    EXPECT_EQ(pgp({"-kd", "gus", "pubring.pgp"}, "n\n").exit_code, 18);
    // One's own key: the revocation question comes first.
    PgpRun own = pgp({"-kd", "anna", "pubring.pgp"}, "n\nn\n");
    // Two refusals are needed here, one for the revocation and one for disabling; the exit code is
    // that of a single refusal on another's key.
    EXPECT_EQ(own.exit_code, 18);
    EXPECT_TRUE(contains(own.out, "Do you want to permanently revoke your public key"));
}

// One "y" is enough: after the revocation no question about disabling needs an answer.
TEST_F(KeyCommands, RevokeOwnKey) {
    PgpRun r = pgp({"-kd", "anna", "pubring.pgp"}, "y\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Key compromise certificate created."));
    // The revocation mark stands on the key line where the user ID would be.
    EXPECT_TRUE(contains(pgp({"-kv", "anna", "pubring.pgp"}).out,
                         "pub   255/" + id("A") + " 2020/01/02 *** KEY REVOKED ***"));
}

// The user ID is UTF-8 as typed, also with no locale set (as on a fresh
// machine), and is listed back byte for byte.
TEST_F(KeyCommands, GenerateKey) {
    TempDir fresh;
    std::string h = fresh / "pgp";
    const std::string uid = "Test P\xC3\xA9rson <test@example.org>";
    PgpRun r = run_pgp(fresh.str(), {"-kg"}, "1\n" + uid + "\n\n\n", "",
                       {{"PGPPATH", h}, {"LC_ALL", "C"}, {"LANG", "C"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Choose 1, 2, or 3, or enter desired number of bits: "));
    EXPECT_TRUE(contains(r.out, "Generating an RSA key with a 2048-bit modulus."));
    EXPECT_TRUE(contains(r.out, "Key generation completed."));
    PgpRun listed = run_pgp(fresh.str(), {"-kv"}, "", "", {{"PGPPATH", h}, {"LC_ALL", "C"}});
    EXPECT_TRUE(contains(listed.out, "pub  2048/"));
    EXPECT_TRUE(contains(listed.out, " " + uid + "\n"));
    const pgp26::GpgResult colons = gpg(h, {"--with-colons", "--list-keys"});
    EXPECT_TRUE(contains(colons.out, ":" + uid + ":")) << colons.err;
    // The new key is one's own: ultimately trusted, with a secret part.
    EXPECT_TRUE(contains(run_pgp(fresh.str(), {"-kc"}, "", "", {{"PGPPATH", h}}).out,
                         " ultimate  complete  Test P\xC3\xA9rson"));
    kill_agent(h);
}

// All these cases end with 5, so the text on stderr is what tells one refusal from another.
TEST_F(KeyCommands, RefusalsAndErrors) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* in_stderr;
    };
    const Case cases[] = {
        {{"+batchmode", "-kg"}, 5, ""},
        {{"+batchmode", "-krs", "bruno", "pubring.pgp"}, 5, ""},
        {{"-kq"}, 5, "illegal option -- q"},
        {{"-eq", "file"}, 5, "illegal option -- q"},
        {{"-k"}, 5, "Key management functions"},
        {{"+nosuch=1", "-kv"}, 5, "pgp: unknown keyword: \"nosuch\""},
        {{"+armor", "on", "-kv"}, 5, "pgp: expected '=' after \"armor\""},
    };
    for (const Case& c : cases) {
        // The modulo keeps the index in range: with one argument, 1 % 1 is 0 and the trace shows
        // that argument twice.
        SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
        PgpRun r = pgp(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_TRUE(contains(r.err, c.in_stderr)) << r.err;
    }
}

TEST_F(KeyCommands, ConfigurationFile) {
    PgpRun none = pgp({"-kv", "gus", "pubring.pgp"});
    // The fixture home has no config.txt. The notice starts with a bell character and goes to
    // stderr, so the listing on stdout is not disturbed.
    EXPECT_TRUE(contains(none.err, "\aNo configuration file found.\n"));
    write_text(home + "/config.txt", "verbose = 0 # quiet\nvelkoreditor = vi\n");
    PgpRun quiet = pgp({"-kv", "gus", "pubring.pgp"});
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_EQ(quiet.err, "");  // no banner, and nothing about Velkor's own key
    write_text(home + "/config.txt", "armor = 1\n");
    PgpRun bad = pgp({"-kv", "gus", "pubring.pgp"});
    // One bad value in the file stops the command: the listing is never printed, which the empty
    // stdout below confirms.
    EXPECT_EQ(bad.exit_code, 5);
    EXPECT_TRUE(contains(bad.err, "config.txt: unknown keyword: \"1\"\n"));
    EXPECT_TRUE(contains(bad.err, "config.txt: 1 error(s) detected\n"));
    EXPECT_EQ(bad.out, "");
}

// PATH points to an empty directory, so starting gpg fails; list_ring then sets gpg_missing and
// returns before any output is parsed.
TEST_F(KeyCommands, MissingGpgIsReportedInOneLine) {
    TempDir empty_path;
    PgpRun r = run_pgp(home, {"-kv", "*", "pubring.pgp"}, "", "", {{"PATH", empty_path.str()}});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_TRUE(contains(r.err, "pgp: cannot run gpg (GnuPG): No such file or directory\n"));
    // No count of matches may appear, since that would look like an empty ring instead of a
    // failure.
    EXPECT_FALSE(contains(r.out, "matching key"));
}

}  // namespace
}  // namespace pgp_test
