#include "platform/file_content.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/exit_wipes.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using platform::can_create_file;
using platform::read_regular_file;
using platform::replace_file;
using velkor_test::read_file;
using velkor_test::TempDir;

// The mask drops the file type and keeps the permission, set-id and sticky bits, so 0100640 comes
// back as 0640. If stat fails, the zeroed struct makes the result 0.
unsigned mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777u;
}

// The names in the folder, so that a test can see that nothing was left.
std::size_t entries_in(const TempDir& dir) {
    std::size_t n = 0;
    // The iterator skips "." and ".." and does not descend, so a subfolder counts as one entry
    // whatever it holds.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++n;
    return n;
}

// Runs fn in a child process as a user without privileges (when the tests
// run as root, which may write anything) and returns its exit code.
template <typename F>
int as_unprivileged_user(F fn) {
    // The child leaves through _exit, which runs no destructors: its copy of the test's TempDir
    // must not delete the folder the parent is still using.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to go first, since after setuid the process may no longer change it. 99
        // reports that the switch failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(fn());
    }
    // 100 stands for a child that did not exit normally, so fn should return neither 99 nor 100.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(FileContent, ReadsRegularFilesOnly) {
    TempDir dir;
    std::string bytes;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a".
    EXPECT_TRUE(read_regular_file(dir.write("f", std::string("a\0b\r\n", 5)).string(), bytes));
    EXPECT_EQ(bytes, std::string("a\0b\r\n", 5));
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here.
    EXPECT_FALSE(read_regular_file(fifo, bytes));  // and does not hang
    EXPECT_FALSE(read_regular_file(dir.str(), bytes));
    EXPECT_FALSE(read_regular_file(dir / "missing", bytes));
    EXPECT_FALSE(read_regular_file("", bytes));
}

TEST(FileContent, ReplacingKeepsThePermissionBitsAndLeavesNothingBehind) {
    TempDir dir;
    const std::string path = dir.write("message.txt", "old\n", 0640).string();
    ASSERT_TRUE(replace_file(path, "new text\n").written);
    EXPECT_EQ(read_file(path), "new text\n");
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(entries_in(dir), 1u);

    // A new file is the user's alone (less when the umask says so).
    for (const mode_t umask : {mode_t{022}, mode_t{0277}}) {
        const mode_t mask = ::umask(umask);
        ASSERT_TRUE(replace_file(dir / "fresh.txt", "x").written);
        ::umask(mask);
        EXPECT_EQ(mode_of(dir / "fresh.txt"), 0600u & ~umask);
        fs::remove(dir / "fresh.txt");
    }
}

// The new copy being written is wiped on every way out until it has taken
// the file's place; once it has, nothing is wiped.
TEST(FileContent, TheCopyBeingWrittenIsWipedOnEveryWayOut) {
    TempDir dir;
    const std::string copy = dir.write(".velkor-save-abc123", "half of a secret", 0600).string();
    platform::exit_wipes::hold_temporary(copy);
    platform::exit_wipes::wipe_all();  // what a signal's handler and the exit do
    EXPECT_FALSE(fs::exists(copy));
    dir.write(".velkor-save-abc123", "whole", 0600);
    platform::exit_wipes::hold_temporary(copy);
    platform::exit_wipes::release_temporary();
    platform::exit_wipes::wipe_all();
    EXPECT_TRUE(fs::exists(copy));

    // replace_file releases it whether the write succeeds or not.
    ASSERT_TRUE(replace_file(dir / "message.txt", "text\n").written);
    const std::string after = dir.write("later.txt", "kept").string();
    platform::exit_wipes::wipe_all();
    EXPECT_EQ(read_file(dir / "message.txt"), "text\n");
    EXPECT_EQ(read_file(after), "kept");
}

TEST(FileContent, ALinkIsFollowedToTheFileItNames) {
    TempDir dir;
    const std::string target = dir.write("real.txt", "old\n", 0600).string();
    // The link text is relative, so it is resolved from the link's own folder and not from the
    // current directory.
    fs::create_symlink("real.txt", dir.path() / "link.txt");
    ASSERT_TRUE(replace_file(dir / "link.txt", "new\n").written);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(read_file(target), "new\n");
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST(FileContent, AWriteThatFailsLeavesTheOldFileAsItWas) {
    TempDir dir;
    const std::string path = dir.write("message.txt", "the old text\n").string();
    // A disk that fills up: the process may write no more than 8 bytes.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that can
    // be reported.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const platform::WriteOutcome outcome = replace_file(path, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.reason, "File too large");
    EXPECT_EQ(read_file(path), "the old text\n");
    EXPECT_EQ(entries_in(dir), 1u) << "the unfinished copy is removed";

    // Places that cannot be written: a directory, a folder that is missing.
    EXPECT_EQ(replace_file(dir.str(), "x").reason, "Is a directory");
    EXPECT_EQ(replace_file(dir / "no/such.txt", "x").reason, "No such file or directory");
    EXPECT_FALSE(replace_file("", "x").written);
}

TEST(FileContent, AReadOnlyFileOrFolderIsNotReplaced) {
    TempDir dir;
    // The other user must be able to enter and write this folder, so that the refusal for
    // locked.txt comes from the file's own mode 0444.
    fs::permissions(dir.path(), fs::perms::all);
    const std::string locked = dir.write("locked.txt", "keep\n", 0444).string();
    const std::string folder = dir.make_dir("shut");
    const std::string inside = dir.write("shut/open.txt", "keep too\n", 0666).string();
    // The reverse case: the file inside is writable by everyone, but its folder is 0555, so no new
    // entry can be made there.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const int code = as_unprivileged_user([&] {
        const auto file = replace_file(locked, "lost\n");
        const auto in_folder = replace_file(inside, "lost\n");
        if (file.written || file.reason != "Permission denied") return 1;
        if (in_folder.written || in_folder.reason != "Permission denied") return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(locked), "keep\n");
    EXPECT_EQ(read_file(inside), "keep too\n");
    // The two entries are locked.txt and the folder shut.
    EXPECT_EQ(entries_in(dir), 2u);
}

TEST(FileContent, CanCreateFileNeverTouchesAnExistingFileAndLeavesNoneBehind) {
    TempDir dir;
    const std::string existing = dir.write("there.txt", "content\n").string();
    EXPECT_FALSE(can_create_file(existing));
    EXPECT_EQ(read_file(existing), "content\n");
    EXPECT_TRUE(can_create_file(dir / "new.txt"));
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    EXPECT_FALSE(can_create_file(dir / "missing/new.txt"));
    EXPECT_FALSE(can_create_file(""));
    EXPECT_EQ(entries_in(dir), 1u);
    EXPECT_TRUE(platform::name_taken(existing));
    EXPECT_TRUE(platform::name_taken(dir.str()));
    // The earlier probe said this name could be created, and it must still be free afterwards.
    EXPECT_FALSE(platform::name_taken(dir / "new.txt"));
}

}  // namespace
