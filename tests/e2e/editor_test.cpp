// The built-in editor in a real terminal, through velkor_edit_driver (the
// editor on the real terminal backend): a new message written and saved,
// and an existing UTF-8 file changed and saved back.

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

}  // namespace
