// What pgp must survive and report: the default signing key, failed writes,
// decompression bombs, damaged armor, and the gpg-agents its gpg runs start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "bridge/process.hpp"
#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

namespace fs = std::filesystem;

// Puts pgp into bad conditions, such as a full disk, a file size limit, a decompression bomb,
// damaged armor, a missing home and signals, and checks that it reports them in PGP's words and
// leaves nothing behind. The fixture writes this letter into each test's directory, and most tests
// sign or encrypt it. Some conditions are set up by a function handed to pgp_prepared, others
// through the environment or a terminal session. The last tests count agent processes, so they
// depend on no agent running at their start.
const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

class Robustness : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", letter);
    }
};

TEST_F(Robustness, WithoutUserIdTheMostRecentlyAddedSecretKeySigns) {
    // Alice's key was made first, Bob's after it; MyName is cleared.
    PgpRun r = pgp({"-s", "letter.txt", "+myname="}, "", {{"PGPPASS", bob_passphrase}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out,
                         "so the default user ID and key will be the most recently\n"
                         "added key on your secret keyring."));
    // gpg itself verifies the file, and its status line names the signer, so the test sees which
    // key was used and not just that some signature is good.
    PgpRun verified = gpg({"--status-fd", "1", "--verify", path("letter.txt.pgp")});
    EXPECT_TRUE(contains(verified.out, "GOODSIG")) << verified.out;
    EXPECT_TRUE(contains(verified.out, "Bob Locked")) << verified.out;
}

TEST_F(Robustness, ListingIntoAFullDiskFailsWithPgpsFileError) {
    PgpRun r = pgp_prepared({"-kvc", "*"}, [] {
        // /dev/full can be opened, but every write to it fails with ENOSPC. Only descriptor 1 is
        // replaced, so the error message still arrives on stderr.
        int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
    });
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(contains(r.err, "\nDisk full.\n")) << r.err;
}

TEST_F(Robustness, FailedWriteOfAKeyFileLeavesNoPartOfIt) {
    // A file size limit lets the write of the armored keys fail half way.
    PgpRun r = pgp_prepared({"-kxa", "*", "keys"}, [] {
        // By default SIGXFSZ ends the process that writes past the limit. When it is ignored,
        // which also holds across exec, write fails with EFBIG and pgp can report the error and
        // clean up.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.exit_code, 13) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, "\nFile write error.\n")) << r.err;
    EXPECT_FALSE(exists("keys.asc"));
    EXPECT_TRUE(leftovers().empty());
}

// A signed-looking message whose compressed packet holds a compressed
// packet that inflates to 512 MiB of zeros: about a kilobyte on disk.
std::string decompression_bomb() {
    auto deflate_all = [](const std::string& head, std::size_t zeros) {
        z_stream z{};
        // Negative window bits give raw deflate data without zlib's header and checksum, the form
        // that OpenPGP's algorithm 1 uses.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string out;
        std::vector<char> chunk(1 << 20, '\0');
        std::vector<unsigned char> buffer(1 << 16);
        auto feed = [&](const char* data, std::size_t size, int flush) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            z.avail_in = static_cast<uInt>(size);
            // A completely filled buffer means that more output may be waiting, so deflate is
            // called again until it leaves room.
            do {
                z.next_out = buffer.data();
                z.avail_out = static_cast<uInt>(buffer.size());
                deflate(&z, flush);
                out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        feed(head.data(), head.size(), Z_NO_FLUSH);
        for (std::size_t done = 0; done < zeros; done += chunk.size())
            feed(chunk.data(), chunk.size(), Z_NO_FLUSH);
        // Z_FINISH writes the end of the stream; without it the data still held inside zlib would
        // be lost.
        feed(nullptr, 0, Z_FINISH);
        deflateEnd(&z);
        return out;
    };
    // Old-format packets of indeterminate length: literal (tag 11) and
    // compressed (tag 8, algorithm 1: deflate).
    std::string literal_head = std::string("\xAF", 1) + "b" + std::string(5, '\0');
    // The literal header is the tag, the format 'b', an empty file name and a zero date of four
    // bytes. Deflate shrinks data by about 1032 to 1 at best, so one layer of 512 MiB still takes
    // some 520 KB; that output is so regular that the second layer makes it tiny.
    std::string inner =
        std::string("\xA3\x01", 2) + deflate_all(literal_head, std::size_t{512} << 20);
    return std::string("\xA3\x01", 2) + deflate_all(inner, 0);
}

TEST_F(Robustness, DecompressionBombStopsWithPgpsErrorInBoundedMemory) {
    std::string bomb = decompression_bomb();
    ASSERT_LT(bomb.size(), 4096u);
    write_file("bomb.pgp", bomb);
    for (const char* option : {"-b", "-d"}) {
        SCOPED_TRACE(option);
        PgpRun r = pgp({option, "bomb.pgp"});
        EXPECT_EQ(r.exit_code, 33) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "\n\aDecompression error\n")) << r.out;
        EXPECT_FALSE(exists("bomb"));
        EXPECT_TRUE(leftovers().empty());
    }
    // Every child so far (pgp and its gpg runs) stayed far below the bomb.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // For children, ru_maxrss is the peak of the largest single one, not a sum. The limit is 400
    // MiB, so a process that held all 512 MiB would exceed it.
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "peak resident size in KiB";
}

TEST_F(Robustness, DamagedArmorIsReportedInPgpsWords) {
    ASSERT_EQ(pgp({"-ea", "letter.txt", "alice"}).exit_code, 0);
    std::string armor = *read_file("letter.txt.asc");
    std::size_t body = armor.find("\n\n") + 2;
    // The sixth base64 character is swapped for another valid one, so the armor still decodes and
    // only the checksum can reveal the damage.
    armor[body + 5] = armor[body + 5] == 'A' ? 'B' : 'A';
    write_file("damaged.asc", armor);
    PgpRun r = pgp({"damaged.asc"});
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "ERROR: Bad ASCII armor checksum")) << r.out;
    EXPECT_TRUE(
        contains(r.out, "\n\aError: Transport armor stripping failed for file damaged.asc\n"));
    EXPECT_FALSE(contains(r.out + r.err, "gpg:"));
    EXPECT_FALSE(exists("damaged"));
}

TEST_F(Robustness, KeyGenerationInAMissingHomeSaysSoInPgpsWords) {
    PgpRun r = pgp({"-kg", "1", "-u", "New Person"}, "secret\nsecret\n",
                   {{"PGPPATH", dir() + "/no/such/home"}});
    EXPECT_EQ(r.exit_code, 10) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\n\aKeygen error. ")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "gpg:")) << r.err;
}

TEST_F(Robustness, TwentyRunsLeaveNoDaemonBehind) {
    ASSERT_EQ(daemons(), 0);
    for (int i = 0; i < 20; ++i) {
        // The encrypting run has no +force, so the file from the previous round has to go first;
        // the decrypting run overwrites back.txt by itself.
        std::remove(path("letter.txt.asc").c_str());
        ASSERT_EQ(pgp({"-kv"}).exit_code, 0);
        ASSERT_EQ(pgp({"-ea", "letter.txt", "alice"}).exit_code, 0);
        ASSERT_EQ(pgp({"letter.txt.asc", "-o", "back.txt", "+force"}).exit_code, 0);
    }
    EXPECT_EQ(*read_file("back.txt"), letter);
    EXPECT_EQ(daemons_after_a_moment(), 0);
}

TEST_F(Robustness, AnInterruptedRunEndsTheAgentItStarted) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        PtySession t(pgp_terminal({"-s", "-u", "bob", "letter.txt"}, {}));
        // gpg has tried the key (and started the agent) before pgp asks.
        ASSERT_TRUE(t.expect("Enter pass phrase: ")) << t.output();
        // Without an agent running at this point, finding none at the end would prove nothing.
        ASSERT_GT(daemons(), 0);
        if (signal == SIGINT) {
            // Typed on the terminal, Ctrl-C sends SIGINT to the whole foreground process group,
            // while the SIGTERM below goes to pgp alone. Both must end with exit code 6.
            t.type("\003");
        } else {
            kill(pgp_child(), SIGTERM);
        }
        EXPECT_EQ(t.wait_exit(), 6) << t.output();
        EXPECT_EQ(daemons_after_a_moment(), 0);
    }
}

TEST_F(Robustness, AnAgentThatWasRunningIsLeftAlone) {
    ChildRun start;
    // The command starts an agent if none is running, and /bye closes only the connection, so the
    // agent stays.
    start.argv = {"gpg-connect-agent", "--homedir", home(), "/bye"};
    ASSERT_EQ(run_child(start).exit_code, 0);
    ASSERT_EQ(daemons(), 1);
    ASSERT_EQ(pgp({"-ea", "letter.txt", "alice"}).exit_code, 0);
    ASSERT_EQ(pgp({"letter.txt.asc", "-o", "back.txt"}).exit_code, 0);
    // Exactly one: pgp has neither ended the agent it found nor left a second one.
    EXPECT_EQ(daemons(), 1);
}

}  // namespace
}  // namespace pgp26::testing
