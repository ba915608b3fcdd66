/*
 * Runs the main menu against a scripted terminal and checks the cells it leaves on the screen. A
 * test queues keys or mouse events, starts the menu, and lets it run until it asks for input the
 * script does not hold; the exception thrown then is the normal end, and the screen is read as it
 * stood at that moment. Only a test that quits the menu calls it directly and expects it to
 * return. Many tests call SetUp again to begin another case, and the file tests add a message
 * directory and a recording program in place of PGP.
 */
#include "app/main_menu.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>

#include "app/startup.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/mouse_script.hpp"
#include "support/temp_dir.hpp"

namespace {

using velkor_test::HeadlessTest;
using velkor_test::KeyScript;
using velkor_test::MouseScript;
using namespace screen;
using velkor_test::contains;

class MainMenuTest : public HeadlessTest {
  protected:
    // Also called in the middle of tests to begin a new case, so each step here must bear being
    // repeated; emplace replaces the old key script with a new one.
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        app::prepare();
        choose_help_colours();
        script_.emplace(term());
    }
    KeyScript& keys() { return *script_; }

    // Runs the menu until it waits for a key the script does not hold.
    static void run_until_it_waits() { EXPECT_THROW(app::main_menu(), platform::ScriptExhausted); }

    // The row of the highlighted item (its marker), or 0.
    static int highlighted_row() {
        // Item n stands on row 10 + n, so item 3 gives 13. The result 0 can't be mistaken for an
        // item.
        for (int row = 11; row <= 15; ++row)
            if (char_at(21, row) == 16) return row;
        return 0;
    }

    // Optional because the script needs the terminal, and is made only in SetUp; keys() may not be
    // called before that.
    std::optional<KeyScript> script_;
};

TEST_F(MainMenuTest, ScreenAndBoxOnAColourDisplay) {
    run_until_it_waits();
    EXPECT_EQ(char_at(10, 3), 218);
    EXPECT_EQ(char_at(70, 5), 217);
    EXPECT_EQ(attr_at(10, 3), 0x0D);
    EXPECT_EQ(text_at(35, 4, 11), "V E L K O R");
    EXPECT_EQ(attr_at(35, 4), 0x0E);
    const std::string keys_line = "F1 - Help   F2 - View a Text File";
    // Centred about column 40: 33 / 2 is 16, so the line starts in column 24 and ends in column
    // 56.
    EXPECT_EQ(text_at(40 - 33 / 2, 24, 33), keys_line);
    EXPECT_EQ(attr_at(40 - 33 / 2, 24), 0x0B);
    // Row 25: a notice centred in light grey on black.
    const std::string notice = row_text(25);
    const auto first = notice.find_first_not_of(' ');
    const auto last = notice.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    const int length = static_cast<int>(last - first + 1);
    // find_first_not_of counts from 0 and screen columns from 1, hence the + 1. A notice of 33
    // characters would have to start at index 23, which is column 24.
    EXPECT_EQ(static_cast<int>(first) + 1, 40 - length / 2);
    EXPECT_TRUE(contains(notice, "F1"));
    EXPECT_TRUE(area_has_attr(1, 25, 80, 25, 0x07));

    // The box: columns 15 to 65, rows 8 to 17.
    EXPECT_EQ(char_at(15, 8), 201);
    EXPECT_EQ(char_at(65, 17), 188);
    EXPECT_EQ(char_at(15, 12), 186);
    EXPECT_EQ(attr_at(65, 12), 0x1C);
    EXPECT_TRUE(area_has_attr(16, 10, 64, 10, 0x17));
    EXPECT_TRUE(area_has_attr(16, 16, 64, 16, 0x17));
    EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
    EXPECT_EQ(attr_at(36, 9), 0x1F);
    const std::array<std::string, 5> items = {
        "1   Encrypt a Message", "2   Decrypt a Message/Check Signature",
        "3   Conventionally Encrypt a File", "4   Key Management", "5   Quit"};
    for (int i = 0; i < 5; ++i) {
        std::string padded = items[static_cast<std::size_t>(i)];
        // Padded to the full width of the bar, columns 22 to 58, so that stray characters behind a
        // short item such as Quit fail the test as well.
        padded.resize(37, ' ');
        EXPECT_EQ(text_at(22, 11 + i, 37), padded);
    }
    EXPECT_EQ(char_at(21, 11), 16);
    // The marker in column 21 has a colour of its own, so the check of the highlighted bar starts
    // one column further right.
    EXPECT_EQ(attr_at(21, 11), 0x4C);
    EXPECT_TRUE(area_has_attr(22, 11, 58, 11, 0x4F));
    EXPECT_TRUE(area_has_attr(21, 12, 58, 15, 0x17));
}

TEST_F(MainMenuTest, MonochromeColours) {
    term().set_colour(false);
    // Prepared a second time, because SetUp has already done so with the display in colour.
    app::prepare();
    run_until_it_waits();
    EXPECT_EQ(attr_at(15, 8), 0x0F);
    EXPECT_TRUE(area_has_attr(16, 10, 64, 10, 0x07));
    EXPECT_EQ(attr_at(36, 9), 0x0F);
    // Here the marker and the bar share one attribute, so this check can start at column 21.
    EXPECT_TRUE(area_has_attr(21, 11, 58, 11, 0x0F));
    EXPECT_TRUE(area_has_attr(22, 12, 58, 15, 0x07));
}

TEST_F(MainMenuTest, EscMovesToQuitAndEnterEnds) {
    // Esc alone must not end the menu: it has to go on waiting, with the highlight on Quit.
    keys().keys({key::esc});
    run_until_it_waits();
    EXPECT_EQ(highlighted_row(), 15);
    SetUp();
    keys().keys({key::esc, key::enter});
    // Called directly, since Enter on Quit has to make it return; a menu that asked for another
    // key would throw and fail the test.
    app::main_menu();
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
    EXPECT_EQ(row_text(9), std::string(80, ' '));
    // The right button goes to Quit as Esc does, a click on it quits.
    SetUp();
    // Row 20 lies below the box, which ends at row 17, so the right button works without pointing
    // at an item. The click after it is on row 15, the row of Quit.
    MouseScript(term()).right_click(40, 20);
    MouseScript(term()).click(30, 15);
    app::main_menu();
    EXPECT_EQ(row_text(9), std::string(80, ' '));
}

TEST_F(MainMenuTest, ThePointerMovesTheHighlightAndOffTheBoxNothing) {
    MouseScript mouse(term());
    mouse.move(50, 13);  // onto item 3
    // From here on the pointer is off the box; neither the move nor the click may take the
    // highlight from item 3 or start anything.
    mouse.move(50, 18);  // below the box
    mouse.click(5, 5);
    run_until_it_waits();
    EXPECT_EQ(highlighted_row(), 13);
}

TEST_F(MainMenuTest, ActionsAndDigitsReturnToTheMenuOnItemOne) {
    // Without key data, items 4 and 1 show the key data error screen, which
    // the next key closes.
    for (std::uint8_t k : {std::uint8_t{'4'}, std::uint8_t{'1'}}) {
        SetUp();
        // The two downs put the highlight on item 3 first, so that finding it on item 1 afterwards
        // shows that the menu has reset it. The 'x' is used up by the error screen.
        keys().keys({key::down, key::down, k, 'x'});
        run_until_it_waits();
        EXPECT_EQ(highlighted_row(), 11) << k;
        EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
    }
    // Item 2 chooses an encrypted file; a cancelled choice comes back.
    SetUp();
    // The same keys run twice: first without Esc, to see the chooser while it waits, then with it,
    // to see the menu come back.
    keys().keys({key::down, key::enter});
    run_until_it_waits();
    EXPECT_TRUE(contains(row_text(3), " Choose an Encrypted File "));
    SetUp();
    keys().keys({key::down, key::enter, key::esc});
    run_until_it_waits();
    EXPECT_EQ(highlighted_row(), 11);
}

// The actions that choose a file: the message directory holds a text file of
// 100 lines, and PGP is the recording stand-in.
class MainMenuFileTest : public MainMenuTest {
  protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        // The settings outlive a single test, so they are put back to their defaults before the
        // two that matter here are set.
        pgp_runner::settings() = pgp_runner::Settings{};
        pgp_runner::settings().message_dir = dir.str();
        pgp_runner::settings().pgp_exe = VELKOR_RECORDING_PGP;
        std::string text;
        for (int i = 1; i <= 100; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        dir.write("hundred.txt", text);
    }
    // The order of these members matters: the record's path is built from dir, and the variable
    // from the path. They are destroyed in reverse, so the environment is restored before the
    // directory goes.
    velkor_test::TempDir dir;
    std::string record = dir / "record";
    velkor_test::ScopedEnv recording{"VELKOR_PGP_RECORD", record};
};

TEST_F(MainMenuFileTest, ItemThreeHasPgpEncryptTheChosenFile) {
    keys().keys({key::down, '3'});
    run_until_it_waits();  // in the file chooser
    EXPECT_EQ(text_at(28, 3, 26), " Choose a File to Encrypt ");
    SetUp();
    keys().keys({'3', key::alt_o});
    keys().type('x', 1000);  // PGP's last screen
    run_until_it_waits();
    // The whole record is compared, so an extra argument or a different working directory fails
    // too.
    EXPECT_EQ(velkor_test::read_file(record),
              platform::current_directory() + "\n-c\n" + dir.str() + "/hundred.txt\n");
    EXPECT_EQ(term().console_text, "\nPress any key to continue...");
    EXPECT_EQ(highlighted_row(), 11) << "back in the menu, on item 1";
    // Cancelling the choice runs nothing.
    SetUp();
    keys().keys({'3', key::esc});
    run_until_it_waits();
    // Counts the programs started instead of looking at the record, because dir lasts through the
    // repeated SetUp and still holds the record of the run before.
    EXPECT_EQ(term().children_started, 0);
    EXPECT_EQ(highlighted_row(), 11);
}

TEST_F(MainMenuFileTest, F2ShowsTheChosenFileInTheViewer) {
    keys().keys({key::down, key::f2, key::alt_o, key::pgdn});
    run_until_it_waits();  // in the viewer
    EXPECT_EQ(text_at(33, 1, 15), "  V E L K O R  ");
    EXPECT_EQ(text_at(2, 2, 7), "line 23");
    // Esc in the viewer, and the menu is back with its highlight where it was.
    SetUp();
    keys().keys({key::down, key::f2, key::alt_o, key::pgdn, key::esc});
    run_until_it_waits();
    // Unlike the numbered items, which come back to item 1, F2 leaves the highlight on item 2.
    EXPECT_EQ(highlighted_row(), 12);
    EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
    // Cancelling the choice shows nothing.
    SetUp();
    keys().keys({key::down, key::f2, key::esc});
    run_until_it_waits();
    EXPECT_EQ(highlighted_row(), 12);
    EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
}

TEST_F(MainMenuFileTest, F2OnAFileTooLargeShowsTheRefusal) {
    // Larger than the viewer shows (sparse: no disk space taken).
    const std::string big = dir.write("big.txt", "");
    // The 64-bit operand is needed: 3 << 30 is 3221225472, too large for a 32-bit int. The chooser
    // is accepted without moving in its list, so the test relies on big.txt being selected ahead
    // of hundred.txt.
    ASSERT_EQ(::truncate(big.c_str(), std::int64_t{3} << 30), 0);
    keys().keys({key::f2, key::alt_o});
    const auto start = platform::now_ms();
    run_until_it_waits();
    // No key is scripted for the box, so getting back to the menu at all depends on its time-out.
    EXPECT_GE(platform::now_ms() - start, 9900) << "the refusal's box closed by itself";
    EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
    EXPECT_EQ(highlighted_row(), 11);
}

TEST_F(MainMenuTest, HelpBoxForEachItem) {
    // For each item, its title and one line of its help text with the row where that line must
    // stand.
    struct Case {
        int item;
        std::string title;
        int row;
        std::string line;
    };
    const Case cases[] = {
        {1, "Encrypt a Message", 16, "of the recipient (-t) automatically."},
        {2, "Decrypt a Message/Check Signature", 14,
         "This option will also check the validity of any"},
        {3, "Conventionally Encrypt a File", 12,
         "to archive a file of your choosing.  A good use for"},
        {4, "Key Management", 12, "You can view, add, delete, extract, edit or otherwise"},
        {5, "Quit", 11, "What can I say?  Get outta here and go watch some"},
    };
    for (const Case& c : cases) {
        SetUp();
        term().push_char('x', 1000);
        std::uint8_t k = key::f1;
        int exit_code = 0;
        // The key handler is called without the menu around it. The key and the exit code must
        // come back unchanged, since showing help neither picks an item nor quits.
        app::main_menu_key(k, c.item, exit_code);
        EXPECT_EQ(k, key::f1);
        EXPECT_EQ(exit_code, 0);
        EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
        // The box is gone once the handler returns, so the frame last presented is put back into
        // the cells for the checks below to read.
        platform::cells() = term().presented;  // the box while it waited
        const int title_col = 40 - static_cast<int>(c.title.size()) / 2;
        EXPECT_EQ(text_at(title_col, 9, static_cast<int>(c.title.size())), c.title);
        const int length = static_cast<int>(c.line.size());
        // Centred in the 61 columns from 10 to 70: the 36 characters of item 1's line leave 25,
        // half of which is 12, so it starts in column 22.
        const int col = 10 + (61 - length) / 2;
        EXPECT_EQ(text_at(col, c.row, length), c.line) << c.item;
        EXPECT_EQ(attr_at(col, c.row), 0x5E);
        // Rows 13 and 16 must be blank across the inside of the box, above and below the text.
        if (c.item == 2) {
            EXPECT_EQ(text_at(11, 13, 59), std::string(59, ' '));
            EXPECT_EQ(text_at(11, 16, 59), std::string(59, ' '));
            EXPECT_TRUE(area_has_attr(11, 13, 69, 13, 0x50));
        }
    }
}

TEST_F(MainMenuTest, F1OnItemTwoAndTheKeyThatClosesIt) {
    keys().keys({key::down, key::f1});
    // Were this '3' passed on, the menu would open the file chooser of item 3 and no highlight
    // would be found on row 12.
    term().push_char('3', 500);  // closes the help box and does not reach the menu
    run_until_it_waits();
    EXPECT_EQ(highlighted_row(), 12);
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
}

TEST_F(MainMenuTest, HelpBoxClosesByItself) {
    keys().keys({key::f1});
    const auto start = platform::now_ms();
    run_until_it_waits();
    // Compared for equality, so any further delay on the way back to the menu would show up here
    // as well.
    EXPECT_EQ(platform::now_ms() - start, 19900);
    EXPECT_EQ(text_at(36, 9, 9), "Main Menu");
}

}  // namespace
