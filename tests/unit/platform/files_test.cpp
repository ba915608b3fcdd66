/*
 * Checks file_exists against one temporary folder: a file, a folder and a pattern with a match
 * count as existing, while an empty name does not.
 */
#include "platform/files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace {

using platform::file_exists;

TEST(FilesTest, FileExists) {
    const velkor_test::TempDir dir;
    dir.make_dir("sub");
    dir.write("notes.txt", "x");
    EXPECT_TRUE(file_exists(dir / "notes.txt"));
    EXPECT_TRUE(file_exists(dir / "sub"));
    EXPECT_TRUE(file_exists(dir / "*.txt"));
    EXPECT_FALSE(file_exists(dir / "*.pgp"));
    EXPECT_FALSE(file_exists(dir / "missing"));
    EXPECT_FALSE(file_exists(""));
}

}  // namespace
