// The files pgp reads and writes: only regular files are read, and never
// past a bound, so that a FIFO or /dev/zero cannot hold it up or fill the
// memory; every new file is private whatever the umask, a replaced one
// keeps its mode; a full disk and a folder that cannot be written are
// named as what they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "message_homes.hpp"

namespace pgp26::testing {
namespace {

namespace fs = std::filesystem;

const std::string letter = "Dear friend,\nthe meeting is on Tuesday.\n";

// An exit code a test process child gives when it cannot set up what it
// was asked to (no mount namespace here): the test is skipped then.
constexpr int cannot_prepare = 77;

// A bound on pgp's address space, so that a run that reads without end
// fails instead of filling the machine (not under AddressSanitizer, which
// reserves far more).
void bounded_memory() {
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit{std::size_t{1} << 30, std::size_t{1} << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

bool write_map(const char* file, const std::string& text) {
    int fd = open(file, O_WRONLY);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In a test's child: a mount namespace of its own (in a user namespace when
// the test does not run as root) with a small tmpfs on `folder`, the files
// of `fill_from` copied into it, and then the rest of it filled, or, with
// read_only, the file system made read-only. Ends the child with
// cannot_prepare when that cannot be done.
void small_disk(const std::string& folder, const std::string& fill_from, bool read_only) {
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (uid != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(cannot_prepare);
        if (!write_map("/proc/self/setgroups", "deny") ||
            !write_map("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write_map("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            _exit(cannot_prepare);
        }
    } else if (unshare(CLONE_NEWNS) != 0) {
        _exit(cannot_prepare);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
        _exit(cannot_prepare);
    }
    std::error_code error;
    fs::copy(fill_from, folder, fs::copy_options::recursive, error);
    if (error) _exit(cannot_prepare);
    if (read_only) {
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            _exit(cannot_prepare);
        return;
    }
    int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    close(fd);
}

class FileRules : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        write_file("letter.txt", letter);
    }
};

TEST_F(FileRules, FilesThatAreNotRegularAreRefusedAtOnce) {
    for (const char* name : {"fifo.pgp", "fifo.asc", "fifo.txt"})
        ASSERT_EQ(mkfifo(path(name).c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string words;
    };
    const Case cases[] = {
        {{"-kv", "*", "fifo.pgp"}, 15, "\n\aCan't open key ring file 'fifo.pgp'\n"},
        {{"-kvv", "*", "/dev/zero"}, 15, "\n\aCan't open key ring file '/dev/zero'\n"},
        {{"-kc", "*", "fifo.pgp"}, 17, "\n\aCan't open key ring file 'fifo.pgp'\n"},
        {{"fifo.pgp"}, 2, "\n\aFile 'fifo.pgp' does not exist.\n"},
        {{"-ka", "fifo.asc"}, 11, "\n\aKey file 'fifo.asc' does not exist.\n"},
        {{"-ea", "fifo.txt", "alice"}, 2, "\n\aFile 'fifo.txt' does not exist.\n"},
        {{"-sb", "fifo.txt"}, 2, "\n\aFile 'fifo.txt' does not exist.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        PgpRun r = pgp_prepared(c.args, [] {}, 20);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.words)) << r.out;
    }
}

// A configuration that is not a regular file counts as none, as a file
// PGP could not open did; one that is a regular file is read up to 1 MB.
TEST_F(FileRules, TheConfigurationIsReadOnlyFromARegularFileAndUpToAMegabyte) {
    std::string config = home() + "/config.txt";
    fs::remove(config);
    ASSERT_EQ(mkfifo(config.c_str(), 0600), 0);
    PgpRun fifo = pgp_prepared({"-kv", "alice"}, bounded_memory, 20);
    EXPECT_EQ(fifo.exit_code, 0) << fifo.out << fifo.err;
    EXPECT_TRUE(contains(fifo.err, "No configuration file found.")) << fifo.err;

    fs::remove(config);
    fs::create_symlink("/dev/zero", config);
    PgpRun zero = pgp_prepared({"-kv", "alice"}, bounded_memory, 20);
    EXPECT_EQ(zero.exit_code, 0) << zero.out << zero.err;
    EXPECT_TRUE(contains(zero.err, "No configuration file found.")) << zero.err;

    // 2 GB, of which all but the first line is a hole (zeros).
    fs::remove(config);
    std::ofstream(config) << "MyName = \"Bob Locked\"\n";
    fs::resize_file(config, std::uintmax_t{2} << 30);
    PgpRun big = pgp_prepared({"-kv", "alice"}, bounded_memory, 20);
    EXPECT_LT(big.exit_code, 128) << big.out << big.err;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 200L * 1024) << "peak resident size in KiB";
}

TEST_F(FileRules, NewFilesArePrivateWhateverTheUmask) {
    struct Case {
        std::vector<std::string> args;
        std::string output;
    };
    const Case cases[] = {
        {{"-e", "letter.txt", "alice"}, "letter.txt.pgp"},
        {{"-ea", "letter.txt", "alice"}, "letter.txt.asc"},
        {{"-sb", "letter.txt"}, "letter.txt.sig"},
        {{"-kxa", "alice", "alice-key"}, "alice-key.asc"},
        {{"letter.txt.pgp", "-o", "back.txt"}, "back.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        PgpRun r = pgp_prepared(c.args, [] { umask(0); });
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(mode_of(path(c.output)), 0600u);
    }
    EXPECT_EQ(*read_file("back.txt"), letter);
}

TEST_F(FileRules, AReplacedFileKeepsItsMode) {
    ASSERT_EQ(pgp({"-e", "letter.txt", "alice"}).exit_code, 0);
    write_file("back.txt", "an older text\n");
    ASSERT_EQ(chmod(path("back.txt").c_str(), 0640), 0);
    PgpRun r = pgp_prepared({"letter.txt.pgp", "-o", "back.txt", "+force"}, [] { umask(022); });
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(*read_file("back.txt"), letter);
    EXPECT_EQ(mode_of(path("back.txt")), 0640u);
}

// The home on a small file system of its own that is full (or read-only).
class FullDisk : public FileRules {
  protected:
    void SetUp() override {
        FileRules::SetUp();
        fs::create_directory(path("small"));
    }
    PgpRun on_small_home(const std::vector<std::string>& args, bool read_only = false) {
        std::string small = path("small");
        std::string from = home();
        PgpRun r = pgp_prepared(args, [small, from, read_only] {
            small_disk(small, from, read_only);
            setenv("PGPPATH", small.c_str(), 1);
        });
        if (r.exit_code == cannot_prepare) skipped = true;
        return r;
    }
    bool skipped = false;
};

// gpg's trust database is taken away, so that gpg has to write one.
TEST_F(FullDisk, KeyCommandsSayTheDiskIsFull) {
    fs::remove(home() + "/trustdb.gpg");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
    };
    const Case cases[] = {
        {{"-kv"}, 15},
        {{"-kv", "alice"}, 15},
        {{"-kc"}, 17},
        {{"-kd", "alice"}, 18},
        {{"-ke", "carol"}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        PgpRun r = on_small_home(c.args);
        if (skipped) GTEST_SKIP() << "no mount namespace for a small file system";
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_TRUE(contains(r.out + r.err, "Disk full.")) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "matching key")) << r.out;
        EXPECT_FALSE(contains(r.out, "Key not found")) << r.out;
    }
}

TEST_F(FullDisk, AHomeThatCannotBeWrittenIsNamed) {
    fs::remove(home() + "/trustdb.gpg");
    PgpRun r = on_small_home({"-kv"}, true);
    if (skipped) GTEST_SKIP() << "no mount namespace for a small file system";
    EXPECT_EQ(r.exit_code, 15) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, "Cannot write to the key ring's folder.")) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "matching key")) << r.out;
}

TEST_F(FullDisk, DecryptionIntoAFullFolderSaysTheDiskIsFull) {
    // The home stays where it is, with its trust database; the message and
    // its plaintext are on the full file system.
    ASSERT_EQ(pgp({"-e", "letter.txt", "alice"}).exit_code, 0);
    fs::create_directory(path("message"));
    fs::rename(path("letter.txt.pgp"), path("message/letter.txt.pgp"));
    std::string small = path("small");
    std::string message = path("message");
    PgpRun r = pgp_prepared({"letter.txt.pgp", "-o", "back.txt"}, [small, message] {
        small_disk(small, message, false);
        if (chdir(small.c_str()) != 0) _exit(cannot_prepare);
    });
    if (r.exit_code == cannot_prepare) GTEST_SKIP() << "no mount namespace for a small file system";
    EXPECT_NE(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, "Disk full.")) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "could not be decrypted")) << r.out;
}

}  // namespace
}  // namespace pgp26::testing
