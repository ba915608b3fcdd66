// The built-in editor in a real terminal, through velkor_edit_driver (the
// editor on the real terminal backend): a new message written and saved,
// and an existing UTF-8 file changed and saved back; words without a blank
// kept whole, a paste, the closing dialog that never drops the text by one
// key, and a save under a file-size limit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.hpp"
#include "tmux_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxTerminal;

class EditorE2eTest : public ::testing::Test {
  protected:
    bool start(const std::string& arg) {
        e2e::StartOptions options;
        options.args = {e2e::build_path("tests/e2e/velkor_edit_driver"), arg};
        return t.start(options) && t.wait_for_text(1, "Velkor Editor v 1.0a");
    }
    // The same under a file-size limit (in KB, as `ulimit -f` sets it).
    bool start_limited(const std::string& arg, int kilobytes) {
        e2e::StartOptions options;
        options.args = {e2e::build_path("tests/e2e/velkor_edit_driver"), "--file-size-limit",
                        std::to_string(kilobytes), arg};
        return t.start(options) && t.wait_for_text(1, "Velkor Editor v 1.0a");
    }
    bool question(const std::string& text) {
        return t.wait_for_text(22, text) && t.wait_for([&](const e2e::Screen& s) {
            return s.cursor_row == 22;
        });
    }
    // Esc, then the answer once the question shows (an answer sent with the
    // Esc would arrive as Alt plus the letter).
    void save() {
        t.send_keys({"Escape"});
        ASSERT_TRUE(t.wait_for_text(22, "Save and encrypt this message? "));
        t.send_keys({"y"});
    }

    // Short (in /tmp), so that a path typed into the 80-character name field fits.
    velkor_test::TempDir root_dir{fs::path("/tmp")};
    fs::path root = root_dir.path();
    TmuxTerminal t;
};

TEST_F(EditorE2eTest, ANewMessageWithAWrapIsSavedUnderItsName) {
    ASSERT_TRUE(start("--new"));
    EXPECT_TRUE(t.wait_for_text(1, "Ins", 5000, 70));
    EXPECT_EQ(t.cell(1, 3).fg, 14);
    EXPECT_EQ(t.cell(1, 3).bg, 1);

    t.send_text("Dear Anna, the meeting moves to Thursday at ten in the small room on the third");
    t.send_text(" floor.");
    t.send_keys({"Enter"});
    t.send_text("Bring the keys.");
    ASSERT_TRUE(t.wait_for_text(5, "Bring the keys."));
    const e2e::Screen screen = t.capture();
    const std::string first = "Dear Anna, the meeting moves to Thursday at ten in the small room on the ";
    EXPECT_EQ(screen.row_text(3), first + std::string(80 - first.size(), ' '));
    EXPECT_EQ(screen.row_text(4), "third floor." + std::string(68, ' '));
    EXPECT_EQ(screen.cursor_row, 5);
    EXPECT_EQ(screen.cursor_col, 16);

    save();
    ASSERT_TRUE(t.wait_for_text(22, "File to save as:"));
    const fs::path file = root / "note.txt";
    t.send_text(file.string());
    t.send_keys({"Enter"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_EQ(e2e::read_file(file),
              "Dear Anna, the meeting moves to Thursday at ten in the small room on the \n"
              "third floor.\n"
              "Bring the keys.\n");
}

TEST_F(EditorE2eTest, AUtf8FileIsChangedAndSavedBackAsUtf8) {
    const fs::path file = root / "gruss.txt";
    std::ofstream(file, std::ios::binary) << "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\r\nzweite Zeile\r\n";
    ASSERT_TRUE(start(file.string()));
    ASSERT_TRUE(t.wait_for_text(3, "Grüße aus Köln"));
    EXPECT_TRUE(t.wait_for_text(1, file.string(), 5000, 33));

    // The last word replaced by another with an accent (Ctrl-Backspace is
    // 0x08 where the erase character is DEL, as terminals send it).
    t.send_keys({"End"});
    t.send_bytes("\x08");
    t.send_keys({"End"});
    t.send_text("München");
    ASSERT_TRUE(t.wait_for_text(3, "Grüße aus München")) << t.capture().text();

    // A smaller terminal asks to be enlarged; back at 80x25 the editor shows
    // again as it was.
    const e2e::Screen before = t.capture();
    t.resize(70, 20);
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.row_text(3).find("Grüße") == std::string::npos;
    }));
    t.resize(80, 25);
    ASSERT_TRUE(t.wait_for([&](const e2e::Screen& s) { return s == before; }));

    save();
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_EQ(e2e::read_file(file),
              "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen\r\nzweite Zeile\r\n");
}

// A click puts the cursor on the cell clicked; a click on the answer field
// of the closing question takes the answer shown (Y: saved back).
TEST_F(EditorE2eTest, AClickPlacesTheCursorAndAnotherAnswersTheQuestion) {
    const fs::path file = root / "two.txt";
    std::ofstream(file, std::ios::binary) << "first\nsecond\n";
    ASSERT_TRUE(start(file.string()));
    ASSERT_TRUE(t.wait_for_text(4, "second"));
    t.click(4, 4);  // on the o
    t.send_text("X");
    ASSERT_TRUE(t.wait_for_text(4, "secXond")) << t.capture().text();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for_text(22, "Save and encrypt this message? "));
    t.click(56, 22);
    EXPECT_EQ(t.exit_code(), 0) << t.capture().text();
    EXPECT_EQ(t.stty_after(), t.stty_before());
    EXPECT_EQ(e2e::read_file(file), "first\nsecXond\n");
}

// An address typed without a blank stays one word however long it grows:
// the view scrolls along it, and it is saved as typed.
TEST_F(EditorE2eTest, AWordWithoutABlankIsKeptWholeAndAPasteGoesInAsItIs) {
    ASSERT_TRUE(start("--new"));
    const std::string url = "https://example.org/" + std::string(80, 'q') + "/end";
    t.send_text("See ");
    t.send_text(url);
    ASSERT_TRUE(t.wait_for_text(4, "/end")) << t.capture().text();
    t.send_keys({"Enter"});
    t.paste("pasted " + std::string(90, 'p') + "\n\tand a tab");
    ASSERT_TRUE(t.wait_for_text(6, "and a tab")) << t.capture().text();
    save();
    ASSERT_TRUE(t.wait_for_text(22, "File to save as:"));
    const fs::path file = root / "url.txt";
    t.send_text(file.string());
    t.send_keys({"Enter"});
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(e2e::read_file(file),
              "See \n" + url + "\npasted " + std::string(90, 'p') + "\n\tand a tab\n");
}

// Esc at the closing question goes back to the text; No asks whether to
// discard the changes, starting at No; only Yes there drops them.
TEST_F(EditorE2eTest, TheClosingDialogNeverDropsTheTextByOneKey) {
    const fs::path file = root / "letter.txt";
    std::ofstream(file, std::ios::binary) << "the letter\n";
    ASSERT_TRUE(start(file.string()));
    t.send_text("my ");
    ASSERT_TRUE(t.wait_for_text(3, "my the letter"));
    t.send_keys({"Escape"});
    ASSERT_TRUE(question("Save and encrypt this message? Y"));
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.row_text(22).find("Save and encrypt") == std::string::npos;
    })) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(3, "my the letter"));
    EXPECT_EQ(e2e::read_file(file), "the letter\n") << "Esc wrote nothing";

    t.send_keys({"Escape"});
    ASSERT_TRUE(question("Save and encrypt this message? Y"));
    t.send_keys({"n"});
    ASSERT_TRUE(question("Discard your changes? N")) << t.capture().text();
    t.send_keys({"Enter"});  // N: back to the text
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) {
        return s.row_text(22).find("Discard") == std::string::npos;
    })) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(3, "my the letter"));

    t.send_keys({"Escape"});
    ASSERT_TRUE(question("Save and encrypt this message? Y"));
    t.send_keys({"n"});
    ASSERT_TRUE(question("Discard your changes? N"));
    t.send_keys({"y"});
    EXPECT_EQ(t.exit_code(), 1) << "not saved";
    EXPECT_EQ(e2e::read_file(file), "the letter\n");
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

// Under a file-size limit the save fails with a box instead of killing the
// editor: the text stays, nothing half-written is left in the folder, and
// it can be saved elsewhere.
TEST_F(EditorE2eTest, ASaveOverAFileSizeLimitIsReportedAndTheTextKept) {
    const fs::path folder = root / "letters";
    fs::create_directories(folder);
    const fs::path file = folder / "big.txt";
    // 200 lines of 99 characters (20,000 bytes with their line ends): more than the limit of 16 KB.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += std::string(99, static_cast<char>('a' + i % 26)) + "\n";
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_TRUE(start_limited(file.string(), 16));
    t.send_text("X");
    ASSERT_TRUE(t.wait_for_text(3, "Xaaa"));
    save();
    ASSERT_TRUE(t.wait_for_text(11, "Could not save")) << t.capture().text();
    EXPECT_TRUE(t.wait_for_text(12, "File too large.  Nothing was changed."));
    EXPECT_FALSE(t.exit_code(300).has_value()) << "the editor goes on";
    EXPECT_TRUE(e2e::read_file(file) == text) << "the file was changed";
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "big.txt") << "left behind";
    t.send_keys({"x"});  // closes the box
    ASSERT_TRUE(t.wait_for_text(3, "Xaaa")) << t.capture().text();
    // The next save asks for a name, the text still whole; dropped here.
    t.send_keys({"Escape"});
    ASSERT_TRUE(question("Save and encrypt this message? Y"));
    t.send_keys({"n"});
    ASSERT_TRUE(question("Discard your changes? N"));
    t.send_keys({"y"});
    EXPECT_EQ(t.exit_code(), 1);
    EXPECT_EQ(t.stty_after(), t.stty_before());
}

}  // namespace
