/*
 * Tests the CRC-32 routine and the integrity check that judges a file by a trailer stamped at its
 * end. The fixture writes a body, stamp() adds the trailer, a test may then alter the file, and
 * check() calls it intact, damaged or, without a basis for a verdict, cannot_tell. The last test
 * applies the same check to the built program.
 */
#include "platform/self_check.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "codec/crc32.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using platform::SelfCheck;

TEST(Crc32, KnownValues) {
    EXPECT_EQ(codec::crc32("", 0), 0u);
    EXPECT_EQ(codec::crc32("123456789", 9), 0xCBF43926u);
    // Continuing over a second part gives the CRC of the whole.
    EXPECT_EQ(codec::crc32("6789", 4, codec::crc32("12345", 5)), 0xCBF43926u);
}

class SelfCheckFile : public ::testing::Test {
  protected:
    // The body is 100012 bytes long and has no trailer; a test that needs one calls stamp()
    // itself.
    void SetUp() override {
        path_ = dir.path() / "velkor";
        write(std::string(100000, 'x') + "program body");
    }

    // Replaces the whole file, an earlier trailer included. The temporary stream closes at the end
    // of the statement, so the next step sees the complete content.
    void write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
    void append(const std::string& content) {
        std::ofstream(path_, std::ios::binary | std::ios::app) << content;
    }
    // Opening for reading and writing together keeps the existing content; out alone would
    // truncate the file.
    void patch(std::uintmax_t offset, char c) {
        std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(offset));
        f.put(c);
    }
    void stamp() {
        std::string error;
        ASSERT_TRUE(platform::stamp_file(path_.string(), error)) << error;
    }
    SelfCheck check() { return platform::check_file(path_.string()); }

    velkor_test::TempDir dir;
    fs::path path_;
};

TEST_F(SelfCheckFile, StampedFileIsIntact) {
    stamp();
    EXPECT_EQ(check(), SelfCheck::intact);
}

TEST_F(SelfCheckFile, WithoutTrailerItCannotTell) {
    EXPECT_EQ(check(), SelfCheck::cannot_tell);
}

TEST_F(SelfCheckFile, MissingFileCannotTell) {
    fs::remove(path_);
    EXPECT_EQ(check(), SelfCheck::cannot_tell);
}

TEST_F(SelfCheckFile, ChangedByteIsDamaged) {
    stamp();
    patch(5000, 'y');
    EXPECT_EQ(check(), SelfCheck::damaged);
}

TEST_F(SelfCheckFile, ChangedTrailerCrcIsDamaged) {
    stamp();
    // The last byte belongs to the trailer, so the body stays as it was stamped.
    patch(fs::file_size(path_) - 1, '\x55');
    EXPECT_EQ(check(), SelfCheck::damaged);
}

TEST_F(SelfCheckFile, CutOrLengthenedFileIsNotIntact) {
    stamp();
    const std::string tail = [&] {
        std::ifstream f(path_, std::ios::binary);
        f.seekg(-20, std::ios::end);
        std::string t(20, '\0');
        f.read(t.data(), 20);
        return t;
    }();
    // The trailer moved to the end of a shorter body.
    write(std::string(99000, 'x') + tail);
    // The verdict is damaged, not cannot_tell, because a trailer is present: it was made for
    // 100012 bytes and now follows 99000.
    EXPECT_EQ(check(), SelfCheck::damaged);
}

TEST_F(SelfCheckFile, StampingTwiceReplacesTheTrailer) {
    stamp();
    const auto size = fs::file_size(path_);
    stamp();
    // A second trailer added behind the first would make the file longer.
    EXPECT_EQ(fs::file_size(path_), size);
    EXPECT_EQ(check(), SelfCheck::intact);
}

TEST_F(SelfCheckFile, StampAfterRelinkCoversTheNewBody) {
    stamp();
    write(std::string(100000, 'z') + "relinked body");
    stamp();
    EXPECT_EQ(check(), SelfCheck::intact);
}

// The build step stamped the real program.
TEST(SelfCheckProgram, BuiltVelkorIsIntact) {
    const fs::path velkor = fs::path(VELKOR_BINARY_DIR) / "src" / "velkor";
    if (!fs::exists(velkor)) GTEST_SKIP() << "velkor not built yet";
    EXPECT_EQ(platform::check_file(velkor.string()), SelfCheck::intact);
}

}  // namespace
