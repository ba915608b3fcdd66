/*
 * Checks the line reader and the whole-file reader on real files in a temporary directory. The
 * line tests go through lines_of, which writes the bytes to disk, reads them with TextReader,
 * reads the same bytes with TextLines and demands equal results, so one table of cases covers
 * both. The other tests cover paths that cannot be opened and read_text_file, which applies no
 * line rules at all.
 */
#include "platform/text_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/text_lines.hpp"
#include "platform/headless_backend.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

// A file read with TextReader and the same bytes in memory read with
// TextLines follow one rule.
class TextReaderTest : public velkor_test::HeadlessTest {
  protected:
    // The name is the same in each call, so the path stands for the latest bytes only. The test of
    // failing paths relies on that name when it opens "/file/below".
    std::string write(const std::string& bytes) { return dir.write("file", bytes).string(); }
    // Every line until eof, then two more reads past the end; the same for
    // both readers.
    std::vector<std::string> lines_of(const std::string& bytes, std::size_t max = 255) {
        platform::TextReader reader;
        EXPECT_TRUE(reader.open(write(bytes)));
        std::vector<std::string> lines;
        while (!reader.eof())
            lines.push_back(reader.read_line(max));
        // Past the end read_line gives the same empty string as a blank line, so eof() alone tells
        // them apart.
        EXPECT_EQ(reader.read_line(max), "");
        EXPECT_EQ(reader.read_line(max), "");
        EXPECT_TRUE(reader.eof());

        codec::TextLines in_memory(bytes);
        std::vector<std::string> same;
        while (!in_memory.eof())
            same.emplace_back(in_memory.read_line(max));
        EXPECT_EQ(in_memory.read_line(max), "");
        EXPECT_TRUE(in_memory.eof());
        EXPECT_EQ(same, lines) << "TextLines";
        return lines;
    }
    velkor_test::TempDir dir;
    // Members are initialised in the order of their declaration, so this one has to stay below
    // dir.
    const std::string dir_ = dir.str();
};

using Lines = std::vector<std::string>;

TEST_F(TextReaderTest, LinesEndAtCrLfOrCrLfAndCtrlZEndsTheFile) {
    struct Case {
        std::string bytes;
        Lines want;
    };
    // In "\r\r\n\n" the first CR stands alone, CR LF is one end and the last LF another: three
    // empty lines. The literal is split after \x1A because the hex escape would otherwise take in
    // the c.
    const Case cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\nc\r\nd\n\ne", {"a", "b", "c", "d", "", "e"}},  // every kind in one text
        {"\r\r\n\n", {"", "", ""}},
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
    // The file has to exist here: a path that runs through a plain file gives code 3, not the 2 of
    // a missing name.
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

TEST_F(TextReaderTest, AWholeFileIsReadAsItStands) {
    // An equal result shows that neither CR LF nor Ctrl-Z is treated specially. An empty file
    // gives an empty string, while nullopt means failure.
    const std::string bytes = std::string("a\r\nb\x1A") + std::string(70000, 'c');
    EXPECT_EQ(platform::read_text_file(write(bytes)), bytes);
    EXPECT_EQ(platform::read_text_file(write("")), "");
    EXPECT_EQ(platform::read_text_file(dir_), std::nullopt);
    EXPECT_EQ(platform::read_text_file(dir_ + "/missing"), std::nullopt);
}

}  // namespace
