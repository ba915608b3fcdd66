/*
 * Checks how the bytes of a message become editor lines and how the lines become bytes again.
 * fill_lines loads a text and notes in the state's format which encoding and line end it found,
 * and message_file_bytes writes the text back in that form. In memory the text is CP437, one byte
 * a character, whatever the file used. write_message_file puts the bytes on disk and marks the
 * state as saved when that worked. Every state goes through start_text before anything else is
 * done with it.
 */
#include "editor/message_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "editor/line_operations.hpp"
#include "editor_text.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace editor;
using editor_test::cursor_at;
using editor_test::Lines;
using editor_test::lines_of;
using codec::LineEnd;
using codec::TextEncoding;

TEST(MessageFile, Loading) {
    const std::string w120(120, 'w');
    const struct {
        const char* what;
        std::string bytes;
        LoadOutcome outcome;
        Lines lines;
        TextEncoding encoding;
        LineEnd end;
    } cases[] = {
        {"a line of 120 characters", w120 + "\r\n", LoadOutcome::loaded, {w120},
         TextEncoding::utf8, LineEnd::cr_lf},
        // Lines of any length load whole.
        {"a line of 100,000", "ok\r\n" + std::string(100000, 'w') + "\r\n", LoadOutcome::loaded,
         {"ok", std::string(100000, 'w')}, TextEncoding::utf8, LineEnd::cr_lf},
        {"an empty file is one empty line", "", LoadOutcome::loaded, {""}, TextEncoding::utf8,
         LineEnd::lf},
        {"Ctrl-Z ends the file", "one\ntwo\n\x1Athree\n", LoadOutcome::loaded, {"one", "two"},
         TextEncoding::utf8, LineEnd::lf},
        {"CR", "a\rb\r", LoadOutcome::loaded, {"a", "b"}, TextEncoding::utf8, LineEnd::cr},
        {"LF and empty lines", "a\n\nb", LoadOutcome::loaded, {"a", "", "b"}, TextEncoding::utf8,
         LineEnd::lf},
        {"CR LF", "a\r\nb\r\n", LoadOutcome::loaded, {"a", "b"}, TextEncoding::utf8,
         LineEnd::cr_lf},
        {"UTF-8 as characters", "caf\xC3\xA9\n", LoadOutcome::loaded, {"caf\x82"},
         TextEncoding::utf8, LineEnd::lf},
        {"120 characters of UTF-8 are more bytes", std::string(60, 'a') + [] {
             // Each é takes two bytes in UTF-8, so this line is 60 + 2 * 60 = 180 bytes in the
             // file but 120 characters once loaded.
             std::string s;
             for (int i = 0; i < 60; ++i) s += "\xC3\xA9";
             return s;
         }() + "\n",
         LoadOutcome::loaded, {std::string(60, 'a') + std::string(60, '\x82')},
         TextEncoding::utf8, LineEnd::lf},
        {"CP437 byte for byte", "caf\x82\r\n", LoadOutcome::loaded, {"caf\x82"},
         TextEncoding::cp437, LineEnd::cr_lf},
        {"UTF-8 with a character that CP437 lacks", "ok\n\xE2\x82\xAC 5\n",
         LoadOutcome::lacks_characters, {}, {}, {}},
    };
    for (const auto& c : cases) {
        EditorState s;
        start_text(s);
        ASSERT_EQ(fill_lines(s, c.bytes), c.outcome) << c.what;
        // A refused text leaves no lines behind, not even the single empty line that an empty file
        // gets. The encoding and line end of that case are only fillers in the table, so they are
        // not compared.
        if (c.outcome != LoadOutcome::loaded) {
            EXPECT_TRUE(s.lines.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(lines_of(s), c.lines) << c.what;
        EXPECT_EQ(s.format.encoding, c.encoding) << c.what;
        EXPECT_EQ(s.format.line_end, c.end) << c.what;
    }
}

TEST(MessageFile, SavingKeepsTheLineEndsAndTheEncoding) {
    const struct {
        const char* what;
        std::string bytes;
        std::string saved;  // after typing "é!" at the start of line 1
    } cases[] = {
        {"LF", "ab\ncd\n", "\xC3\xA9!ab\ncd\n"},
        {"CR LF", "ab\r\ncd\r\n", "\xC3\xA9!ab\r\ncd\r\n"},
        {"CR", "ab\rcd", "\xC3\xA9!ab\rcd\r"},
        {"no line end after the last line", "ab\ncd", "\xC3\xA9!ab\ncd\n"},
        {"blanks at the ends and empty lines stay", "a  \n\n  \n", "\xC3\xA9!a  \n\n  \n"},
        {"UTF-8", "\xC3\xBC\n", "\xC3\xA9!\xC3\xBC\n"},
        {"CP437", "\x81\xFF\r\n", "\x82!\x81\xFF\r\n"},
        {"an empty file is one line", "", "\xC3\xA9!\n"},
        {"Ctrl-Z and what follows are not written back", "ab\n\x1A\x1A", "\xC3\xA9!ab\n"},
    };
    for (const auto& c : cases) {
        EditorState s;
        start_text(s);
        ASSERT_EQ(fill_lines(s, c.bytes), LoadOutcome::loaded) << c.what;
        cursor_at(s, 1, 1);
        insert_character(s, 0x82);  // é as typed: its CP437 code
        insert_character(s, '!');
        // Plain ASCII counts as UTF-8, so é is written as C3 A9 there; the case with 0x81 and 0xFF
        // is not valid UTF-8, loads as CP437 and gets the single byte 0x82. A last line without a
        // line end gains one: "ab\ncd" ends in "cd\n".
        EXPECT_EQ(message_file_bytes(s), c.saved) << c.what;
    }
}

TEST(MessageFile, ANewMessageIsUtf8WithLfAndWritesItsLines) {
    EditorState s;
    start_text(s);
    EXPECT_EQ(message_file_bytes(s), "\n") << "an empty message is one empty line";
    s.lines.front() = LineText("caf\x82");
    // The new line goes in front of the spare line, which is not part of the text and is not
    // written.
    s.lines.insert(s.spare_line(), LineText("two"));
    // The count is kept apart from the list, so inserting into the list directly means raising it
    // by hand.
    ++s.line_count;
    EXPECT_EQ(message_file_bytes(s), "caf\xC3\xA9\ntwo\n");

    velkor_test::TempDir dir;
    const std::string path = dir / "message.txt";
    EXPECT_FALSE(s.saved);
    ASSERT_TRUE(write_message_file(s, path).written);
    EXPECT_TRUE(s.saved);
    EXPECT_EQ(velkor_test::read_file(path), "caf\xC3\xA9\ntwo\n");

    EditorState failing;
    start_text(failing);
    // The directory "none" was never made in the fresh temporary directory, so the file cannot be
    // opened. The state must then stay unsaved, or the editor would take lost text for stored
    // text.
    const platform::WriteOutcome outcome = write_message_file(failing, dir / "none/message.txt");
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(failing.saved);
}

}  // namespace
