// The small shared helpers: the temporary folder and `contains`.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/contains.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using velkor_test::contains;

TEST(TempDirTest, APrivateFolderRemovedWithAllItHolds) {
    // The path outlives the inner block, so the check after it sees the state left by the
    // destructor of dir.
    fs::path kept;
    {
        const velkor_test::TempDir dir;
        kept = dir.path();
        EXPECT_TRUE(fs::is_directory(kept));
        struct stat st {};
        ASSERT_EQ(::stat(dir.str().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        dir.write("a/b/c.txt", "x");
        dir.write("locked/f", "y");
        // With read permission alone, an ordinary user can neither enter this folder nor delete f
        // in it, so the cleanup has to get past that to remove the whole tree.
        fs::permissions(dir / "locked", fs::perms::owner_read);  // no longer writable
        EXPECT_EQ(velkor_test::read_file(dir / "a/b/c.txt"), "x");
    }
    EXPECT_FALSE(fs::exists(kept));
    const velkor_test::TempDir in_tmp(fs::path("/tmp"));
    // The parent is compared with the canonical path because /tmp may itself be a symbolic link.
    EXPECT_EQ(in_tmp.path().parent_path(), fs::canonical("/tmp"));
}

TEST(ContainsTest, SaysWhatWasSearched) {
    EXPECT_TRUE(contains("Key ring: 'x'", "ring"));
    // Both the text sought and the text searched must appear in the message, so that a failed
    // check explains itself.
    const ::testing::AssertionResult missing = contains("Key ring: 'x'", "Trust");
    EXPECT_FALSE(missing);
    EXPECT_TRUE(contains(std::string(missing.message()), "did not find \"Trust\""));
    EXPECT_TRUE(contains(std::string(missing.message()), "Key ring: 'x'"));
    const ::testing::AssertionResult found = contains("abc", "b");
    EXPECT_TRUE(contains(std::string(found.message()), "found \"b\""));
}

}  // namespace
