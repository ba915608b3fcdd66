// "Enter public key filename: ": a key that is not in the ring is looked for
// in a file the user names on the terminal, for this run only.
#include <gtest/gtest.h>

#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

class KeyFileQuestion : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", letter);
    }
    std::string fingerprint(const std::string& search) {
        PgpRun r = gpg({"--with-colons", "--fingerprint", search});
        std::size_t at = r.out.find("\nfpr:");
        if (at == std::string::npos) return {};
        at = r.out.find_first_not_of(':', at + 4);
        return r.out.substr(at, r.out.find(':', at) - at);
    }
    // The key written to `file`, then taken out of the ring (with its
    // secret part, for one's own key).
    void move_key_to_file(const std::string& search, const std::string& file) {
        std::string fpr = fingerprint(search);
        ASSERT_FALSE(fpr.empty());
        ASSERT_EQ(gpg({"--armor", "--output", path(file), "--export", fpr}).exit_code, 0);
        gpg({"--batch", "--yes", "--delete-secret-and-public-key", fpr});
        ASSERT_TRUE(fingerprint(search).empty());
    }
    std::string ring() const {
        std::FILE* f = std::fopen((home() + "/pubring.pgp").c_str(), "rb");
        std::string bytes;
        if (f == nullptr) return bytes;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
        return bytes;
    }
};

TEST_F(KeyFileQuestion, RecipientFromANamedKeyFile) {
    move_key_to_file("carol", "carol.asc");
    const std::string before = ring();

    // A file without the key is said and asked about again; then the key file.
    PtySession t(pgp_terminal({"-e", "letter.txt", "carol"}, {}));
    ASSERT_TRUE(t.expect("\aKey matching userid 'carol' not found in file '")) << t.output();
    ASSERT_TRUE(t.expect("Enter public key filename: ")) << t.output();
    t.type_line("letter.txt");
    ASSERT_TRUE(t.expect("Key matching userid 'carol' not found in file 'letter.txt'.")) << t.output();
    ASSERT_TRUE(t.expect("Enter public key filename: ")) << t.output();
    t.type_line("carol.asc");
    ASSERT_TRUE(t.expect("Are you sure you want to use this public key (y/N)? ")) << t.output();
    t.type_line("y");
    EXPECT_EQ(t.wait_exit(), 0) << t.output();
    EXPECT_TRUE(contains(t.output(), "Ciphertext file: letter.txt.pgp")) << t.output();
    EXPECT_EQ(recipients_of("letter.txt.pgp"), 1);
    EXPECT_EQ(ring(), before);  // the key was used for this run only
    EXPECT_TRUE(fingerprint("carol").empty());
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(KeyFileQuestion, EmptyAnswerAndBatchModeKeepTodaysPath) {
    PtySession t(pgp_terminal({"-e", "letter.txt", "nobody@nowhere"}, {}));
    ASSERT_TRUE(t.expect("Enter public key filename: ")) << t.output();
    t.type_line("");
    EXPECT_EQ(t.wait_exit(), 21) << t.output();
    EXPECT_TRUE(contains(t.output(), "Cannot find the public key matching userid 'nobody@nowhere'"))
        << t.output();
    EXPECT_TRUE(contains(t.output(), "Encryption error")) << t.output();

    PtySession batch(pgp_terminal({"+batchmode", "-e", "letter.txt", "nobody@nowhere"}, {}));
    EXPECT_EQ(batch.wait_exit(), 21) << batch.output();
    EXPECT_FALSE(contains(batch.output(), "Enter public key filename")) << batch.output();
    EXPECT_TRUE(contains(batch.output(), "Cannot find the public key matching userid"));

    // Without a terminal nothing is asked either.
    PgpRun piped = pgp({"-e", "letter.txt", "nobody@nowhere"}, "letter.txt\n");
    EXPECT_EQ(piped.exit_code, 21);
    EXPECT_FALSE(contains(piped.out, "Enter public key filename"));
}

TEST_F(KeyFileQuestion, SignatureCheckedWithTheSignersKeyFromAFile) {
    ASSERT_EQ(pgp({"+batchmode", "-sa", "letter.txt", "-u", "alice"}).exit_code, 0);
    move_key_to_file("alice", "alice.asc");

    PtySession t(pgp_terminal({"letter.txt.asc", "-o", "back.txt"}, {}));
    ASSERT_TRUE(t.expect("not found in file '")) << t.output();
    ASSERT_TRUE(t.expect("Enter public key filename: ")) << t.output();
    t.type_line("alice.asc");
    EXPECT_EQ(t.wait_exit(), 0) << t.output();
    EXPECT_TRUE(contains(t.output(), "Good signature from user \"Alice Owner <alice@example.org>\"."))
        << t.output();
    EXPECT_FALSE(contains(t.output(), "Can't find the right public key")) << t.output();
    EXPECT_EQ(read_file("back.txt"), letter);
    EXPECT_TRUE(fingerprint("alice").empty());

    // An empty answer: the warning, the output written, exit 0.
    std::remove(path("back.txt").c_str());
    PtySession empty(pgp_terminal({"letter.txt.asc", "-o", "back.txt"}, {}));
    ASSERT_TRUE(empty.expect("Enter public key filename: ")) << empty.output();
    empty.type_line("");
    EXPECT_EQ(empty.wait_exit(), 0) << empty.output();
    EXPECT_TRUE(contains(empty.output(), "WARNING: Can't find the right public key-- can't check "
                                         "signature integrity."));
    EXPECT_EQ(read_file("back.txt"), letter);
}

}  // namespace
}  // namespace pgp26::testing
