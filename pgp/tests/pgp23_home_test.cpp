// The home genuine PGP 2.3a made (pgp23-home/, see its README): version 2
// keys without self-signatures. Its listings by our pgp are genuine PGP
// 2.6.3i's, each of its messages decrypts or verifies, and what our pgp
// makes there (encrypted to a key without a self-signature, signed by one,
// a certification of one) is read back in the other home.
#include <gtest/gtest.h>

#include <filesystem>

#include "pgp2_home.hpp"

namespace pgp_test {
namespace {

namespace fs = std::filesystem;

std::string pgp23(const std::string& name) {
    return std::string(PGP_SOURCE_DIR) + "/pgp/tests/pgp23-home/" + name;
}

class Pgp23Home : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"home", "ines-home"}) {
            copy_home(pgp23(folder), dir / folder);
            for (const auto& entry : fs::directory_iterator(dir / folder))
                fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
        }
        fs::create_directory(dir / "messages");
        for (const auto& entry : fs::directory_iterator(pgp23("messages"))) {
            fs::path to = dir / ("messages/" + entry.path().filename().string());
            fs::copy_file(entry.path(), to);
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    // pgp in the folder, with PGPPATH=../<home> as genuine ran it.
    PgpRun pgp(const std::string& home, const std::string& cwd, const std::vector<std::string>& args,
               const std::string& answers = "") {
        return run_pgp(dir / home, args, answers, dir / cwd,
                       {{"PGPPATH", cwd == home ? "." : "../" + home}, {"TZ", "UTC"}});
    }
    std::string ring(const std::string& home) const { return read_text(dir / (home + "/pubring.pgp")); }

    TempDir dir;
};

// Genuine's stdout of a listing: the file without the sign-on lines of a
// run on a terminal and without the recorder's exit status line.
std::string genuine_listing(const std::string& name) {
    std::string text = read_text(pgp23("listings/" + name));
    if (text.rfind("Pretty Good Privacy", 0) == 0) {
        for (int line = 0; line < 4; ++line)
            text.erase(0, text.find('\n') + 1);
    }
    std::size_t status = text.find("\n== exit status");
    if (status != std::string::npos) text.erase(status);
    return text;
}

TEST_F(Pgp23Home, ListingsAreGenuines) {
    const std::string before = ring("home");
    struct Listing {
        const char* option;
        const char* genuine;
    };
    for (const Listing& l : {Listing{"-kv", "pgp263i.kv.txt"}, Listing{"-kvc", "pgp263i.kvc.txt"},
                             Listing{"-kc", "pgp263i.kc.txt"}}) {
        SCOPED_TRACE(l.option);
        PgpRun r = pgp("home", "home", {l.option, "*", "pubring.pgp"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, genuine_listing(l.genuine));
    }
    EXPECT_TRUE(ring("home") == before) << "a listing changed the ring";
    EXPECT_FALSE(exists(dir / "home/trustdb.gpg"));
}

TEST_F(Pgp23Home, EachMessageDecryptsOrVerifies) {
    struct Message {
        std::vector<std::string> args;
        std::string answers;
        std::string plaintext;  // "" for a detached signature
        std::vector<std::string> said;
    };
    const Message messages[] = {
        {{"ines-letter.asc", "-o", "out.txt"},
         "teo pass\n",
         "ines-letter.txt",
         {"Good signature from user \"Ines Morgado <ines@example.pt>\".\n"
          "Signature made 2027/01/04 17:37 GMT using 512-bit key, key ID 33E1E15D\n"}},
        {{"teodor-signed.asc", "-o", "out.txt"},
         "",
         "teodor-signed.txt",
         {"Good signature from user \"Teodor Vasko <teo@example.net>\".\n"
          "Signature made 2027/01/04 17:37 GMT using 1024-bit key, key ID BFB48AC5\n"}},
        {{"archive.pgp", "-o", "out.txt"},
         "old secret\n",
         "archive.txt",
         {"File is conventionally encrypted.", "Pass phrase appears good."}},
        {{"minutes.sig", "minutes.txt"},
         "",
         "",
         {"Good signature from user \"Teodor Vasko <teo@example.net>\".\n"
          "Signature made 2027/01/04 17:37 GMT using 1024-bit key, key ID BFB48AC5\n",
          "Signature and text are separate.  No output file produced."}},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.args.front());
        std::remove((dir / "messages/out.txt").c_str());
        PgpRun r = pgp("home", "messages", m.args, m.answers);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        for (const std::string& text : m.said)
            EXPECT_TRUE(contains(r.out, text)) << text << "\n--- in:\n" << r.out;
        if (!m.plaintext.empty()) {
            EXPECT_TRUE(read_text(dir / "messages/out.txt") ==
                        read_text(dir / ("messages/" + m.plaintext)));
        }
    }
}

// A letter from Teodor to Ines made by our pgp in Teodor's home, read in
// Ines's; and one to Ragnar, whose key is certified by nobody.
TEST_F(Pgp23Home, SignedLetterToAKeyWithoutSelfSignature) {
    write_text(dir / "home/letter.txt", "Dear Ines,\nthe minutes are attached.\n");
    PgpRun made = pgp("home", "home", {"-seat", "letter.txt", "Ines", "-u", "Teodor"}, "teo pass\n");
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    fs::copy_file(dir / "home/letter.txt.asc", dir / "ines-home/letter.txt.asc");
    PgpRun read = pgp("ines-home", "ines-home", {"letter.txt.asc", "-o", "read.txt"}, "ines pass\n");
    EXPECT_EQ(read.exit_code, 0) << read.out << read.err;
    EXPECT_TRUE(contains(read.out, "Good signature from user \"Teodor Vasko <teo@example.net>\"."))
        << read.out;
    EXPECT_TRUE(read_text(dir / "ines-home/read.txt") == read_text(dir / "home/letter.txt"));

    PgpRun ragnar = pgp("home", "home", {"-eat", "letter.txt", "Ragnar", "-o", "r.asc"}, "y\n");
    EXPECT_EQ(ragnar.exit_code, 0) << ragnar.out << ragnar.err;
    EXPECT_TRUE(contains(ragnar.out, "Are you sure you want to use this public key (y/N)? "));
    EXPECT_TRUE(exists(dir / "home/r.asc"));
}

TEST_F(Pgp23Home, CertifyAKeyWithoutSelfSignature) {
    const std::string before = ring("home");
    PgpRun sign = pgp("home", "home", {"-ks", "Ragnar", "-u", "Teodor"}, "y\nteo pass\n\n");
    EXPECT_GE(sign.exit_code, 0) << sign.out << sign.err;
    EXPECT_LT(sign.exit_code, 18) << sign.out << sign.err;
    EXPECT_TRUE(contains(sign.out, "Key signature certificate added.")) << sign.out;
    EXPECT_EQ(pgp2_ring_problem(dir / "home/pubring.pgp"), "");
    PgpRun checked = pgp("home", "home", {"-kc", "Ragnar"});
    EXPECT_TRUE(contains(checked.out, "sig!      BFB48AC5 ")) << checked.out;
    EXPECT_TRUE(read_text(dir / "home/pubring.bak") == before);
}

}  // namespace
}  // namespace pgp_test
