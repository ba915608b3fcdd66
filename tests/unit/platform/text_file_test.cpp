#include "platform/text_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless_backend.hpp"
#include "support/headless.hpp"

namespace {

namespace fs = std::filesystem;

class TextReaderTest : public velkor_test::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "velkor-text-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        fs::remove_all(dir_);
        HeadlessTest::TearDown();
    }
    std::string write(const std::string& bytes) {
        const std::string path = dir_ + "/file";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // Every line until eof, then two more reads past the end.
    std::vector<std::string> lines_of(const std::string& bytes, std::size_t max = 255) {
        platform::TextReader reader;
        EXPECT_TRUE(reader.open(write(bytes)));
        std::vector<std::string> lines;
        while (!reader.eof())
            lines.push_back(reader.read_line(max));
        EXPECT_EQ(reader.read_line(max), "");
        EXPECT_EQ(reader.read_line(max), "");
        EXPECT_TRUE(reader.eof());
        return lines;
    }
    std::string dir_;
};

using Lines = std::vector<std::string>;

TEST_F(TextReaderTest, LinesEndAtCrLfOrCrLfAndCtrlZEndsTheFile) {
    struct Case {
        std::string bytes;
        Lines want;
    };
    const Case cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"last line without an end", {"last line without an end"}},
        {"\n", {""}},
        {"a\nb\x1A"
         "c\nd\n",
         {"a", "b"}},  // Ctrl-Z ends the file, in a line too
        {"a\n\x1A", {"a"}},
        {"a\r\x1A", {"a"}},
        {std::string("n\0l\x07\x1B\x7F\xFF\n", 8), {std::string("n\0l\x07\x1B\x7F\xFF", 7)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines_of(c.bytes), c.want) << testing::PrintToString(c.bytes);
}

TEST_F(TextReaderTest, ALongLineKeepsItsFirstCharactersAndSkipsTheRest) {
    const std::string long_line = std::string(255, 'a') + std::string(100, 'b');
    EXPECT_EQ(lines_of(long_line + "\r\nnext\n"), (Lines{std::string(255, 'a'), "next"}));
    EXPECT_EQ(lines_of("abcdef\nxy\n", 3), (Lines{"abc", "xy"}));
}

TEST_F(TextReaderTest, ADirectoryOrAMissingFileDoesNotOpen) {
    platform::TextReader reader;
    EXPECT_FALSE(reader.open(dir_));
    EXPECT_FALSE(reader.is_open());
    EXPECT_FALSE(reader.open(dir_ + "/missing"));
    try {
        platform::open_or_fail(reader, dir_ + "/missing");
        ADD_FAILURE() << "no run-time error";
    } catch (const platform::RuntimeErrorExit& e) {
        EXPECT_EQ(e.code, 2);
    }
    try {
        platform::open_or_fail(reader, dir_ + "/missing/file");
        ADD_FAILURE() << "no run-time error";
    } catch (const platform::RuntimeErrorExit& e) {
        EXPECT_EQ(e.code, 2);
    }
    write("x");
    try {
        platform::open_or_fail(reader, dir_ + "/file/below");
        ADD_FAILURE() << "no run-time error";
    } catch (const platform::RuntimeErrorExit& e) {
        EXPECT_EQ(e.code, 3);
    }
    try {
        platform::open_or_fail(reader, dir_);
        ADD_FAILURE() << "no run-time error";
    } catch (const platform::RuntimeErrorExit& e) {
        EXPECT_EQ(e.code, 5);
    }
}

}  // namespace
