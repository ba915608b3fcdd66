#include "editor/edit_message.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"
#include "failing_allocation.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/mouse_script.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using editor::edit_message;
using editor::FileName;
using velkor_test::read_file;
using velkor_test::TempDir;
using velkor_test::contains;

// Scan codes.
constexpr std::uint8_t alt_b = 48, alt_f = 33, f1 = 59, ins = 82, alt_d = 32, end = 79,
                       alt_enter = 28;
// These two are character codes for key(), not scan codes for scan().
constexpr std::uint8_t esc = 27, enter = 13;

// The high hex digit of an attribute is the background and the low one the foreground: 1 is blue,
// E is yellow.
constexpr std::uint8_t colour_attr = 0x1E;  // yellow on blue
constexpr std::uint8_t mark_attr = 0x17;

// The ruler for left column 1, without its marks.
std::string ruler() {
    std::string r;
    // Tens show a digit and the fives between them a plus: i = 5 gives '+', i = 10 gives (11 / 10)
    // % 10 = '1', i = 50 gives '5'. The tens test comes first because a ten also divides by 5.
    for (int i = 1; i < 80; ++i)
        r.push_back(i % 10 == 0 ? static_cast<char>('0' + ((i + 1) / 10) % 10)
                                : (i % 5 == 0 ? '+' : '-'));
    // The blank is column 80, which the ruler leaves empty as the text rows do.
    return r + " ";
}

// Holds the process to a few bytes per file written, as a full disk would.
class FileSizeLimit {
  public:
    // Lowers the limit for the lifetime of the object. It holds for the whole process, so files
    // that a test needs at full length must be written before the object is made.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. With the signal ignored, the write that crosses the
        // limit fails with EFBIG instead, and the code under test can report it.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        // Only the soft limit drops. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // The handler goes back after the limit, so the signal stays ignored for as long as the
        // small limit holds.
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would put the old limit and handler back a second time, possibly while the first
    // object still needs the small limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit old_ {};
    void (*previous_)(int) = nullptr;
};

class EditMessageTest : public velkor_test::HeadlessTest {
  protected:
    // Puts shared editor and screen state at known values before each test. The base class goes
    // first, because the screen calls that follow work on the terminal it sets up.
    void SetUp() override {
        HeadlessTest::SetUp();
        screen::prepare_display();
        screen::reset_input_settings();
        screen::choose_help_colours();
        // The insert mode outlasts a call of the editor, so a test that switched it would
        // otherwise change the next one.
        editor::editor_state().insert_mode = true;
        old_dir_ = fs::current_path();
        fs::current_path(dir.path());
    }
    // The working folder belongs to the process, so it is put back for the tests that follow.
    void TearDown() override {
        fs::current_path(old_dir_);
        HeadlessTest::TearDown();
    }

    void type(std::string_view text) { term().push_text(text); }
    void key(std::uint8_t ch) { term().push_char(ch); }
    // Queues the same scan code once for each press, so scan(alt_f, 16) stands for sixteen
    // presses.
    void scan(std::uint8_t code, int times = 1) {
        for (int i = 0; i < times; ++i)
            term().push_scan(code);
    }
    // Runs the editor until the script runs out while it waits for a key;
    // the screen then shows what it waits on.
    void edit_until_waiting(FileName name, bool new_message) {
        EXPECT_THROW(edit_message(name, new_message), platform::ScriptExhausted);
    }
    // A key that the key reading drops and waits on: the script runs out
    // while a message box is still shown.
    void hold_the_box() { scan(alt_enter); }

    std::string box_line(int row) { return text_at(11, row, 59); }
    // Looks for the text anywhere in columns 11 to 69 of the row, so the caller need not know
    // where in the box it starts.
    static bool box_says(int row, std::string_view text) {
        return text_at(11, row, 59).find(text) != std::string::npos;
    }

    TempDir dir;
    fs::path old_dir_;
};

TEST_F(EditMessageTest, TheScreenOfANewMessage) {
    edit_until_waiting("", true);
    EXPECT_EQ(text_at(1, 1, 20), "Velkor Editor v 1.0a");
    EXPECT_EQ(text_at(21, 1, 49), "      File:" + std::string(38, ' '));
    EXPECT_EQ(text_at(70, 1, 11), "Ins" + std::string(8, ' '));
    EXPECT_TRUE(area_has_attr(1, 1, 80, 1, colour_attr));

    std::string expected = ruler();
    // Index 0 is column 1 and index 75 is column 76: these are the left and right margin marks,
    // laid over the plain ruler.
    expected[0] = 16;
    expected[75] = 17;
    EXPECT_EQ(row_text(2), expected);
    EXPECT_EQ(attr_at(1, 2), mark_attr);
    EXPECT_EQ(attr_at(76, 2), mark_attr);
    EXPECT_TRUE(area_has_attr(2, 2, 75, 2, colour_attr));
    EXPECT_TRUE(area_has_attr(77, 2, 80, 2, colour_attr));

    for (int row = 3; row <= 25; ++row)
        EXPECT_EQ(row_text(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(area_has_attr(1, 3, 80, 25, colour_attr));
    EXPECT_EQ(term().presented_cursor.col, 1);
    EXPECT_EQ(term().presented_cursor.row, 3);
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::underline);
}

TEST_F(EditMessageTest, AClickPlacesTheCursorWhereTheTextIsTyped) {
    term().set_mouse(true);
    // SetUp prepared the display before the mouse was switched on, so it is prepared again with
    // the mouse present.
    screen::prepare_display();
    dir.write("two.txt", "first line\nsecond\n");
    term().push_mouse(4, 4);        // over "second", no button: nothing
    term().push_mouse(4, 4, true);  // a click on its o
    term().push_mouse(4, 4, false);
    term().push_mouse(40, 1, false, true);  // the right button: nothing
    term().push_mouse(40, 1, false, false);
    // Text starts at screen row 3, so row 4 is the second line. The click on column 4 puts the
    // cursor before the o, and the X goes in there: "secXond".
    type("X");
    term().push_mouse(7, 3, true, false, 0, 1000);  // on the l of "first line"
    term().push_mouse(7, 3, false);
    term().push_mouse(7, 9, true, false, 0, 1000);  // below the text: nothing
    term().push_mouse(7, 9, false);
    // The click on row 9 must leave the cursor on the l at column 7 of the first line, so the Y
    // lands there.
    type("Y");
    edit_until_waiting("two.txt", false);
    EXPECT_EQ(row_text(3).substr(0, 12), "first Yline ");
    EXPECT_EQ(row_text(4).substr(0, 8), "secXond ");
}

TEST_F(EditMessageTest, TheTitleShowsTheFileNameAndTheMode) {
    // A name of 37 cells fills columns 33 to 69; a longer one shows "..."
    // and its end there, and the indicator keeps column 70.
    for (const std::size_t length : {37u, 38u, 44u, 120u}) {
        std::string name;
        // Stops four short of the length to leave room for ".txt".
        for (std::size_t i = 0; i + 4 < length; ++i)
            name.push_back(static_cast<char>('a' + i % 26));
        name += ".txt";
        dir.write(name, "text\n");
        edit_until_waiting(name, false);
        // A name of 38 characters loses its first 4: the three dots and the last 34 characters
        // fill the 37 cells again.
        const std::string shown = length <= 37 ? name : "..." + name.substr(length - 34);
        EXPECT_EQ(text_at(26, 1, 44), " File: " + shown) << name;
        EXPECT_EQ(text_at(70, 1, 11), "Ins" + std::string(8, ' ')) << name;
    }

    // A UTF-8 name shows as its characters.
    dir.write("gr\xC3\xBC\xC3\x9F" "e.txt", "text\n");
    edit_until_waiting("gr\xC3\xBC\xC3\x9F" "e.txt", false);
    // The screen holds code page 437, where 81 and E1 are the two letters that took two bytes each
    // in UTF-8. The literal is split because the e after the escape would be read as another hex
    // digit.
    EXPECT_EQ(text_at(33, 1, 10), "gr\x81\xE1" "e.txt ");

    // Ins shows the other mode, and the mode carries over to the next use.
    scan(ins);
    // Leaves the editor in the regular way, by Esc and a No to saving, after Ins has switched the
    // mode.
    key(esc);
    key('n');
    FileName none;
    EXPECT_FALSE(edit_message(none, true));
    edit_until_waiting("", true);
    EXPECT_EQ(text_at(70, 1, 11), "Ovr" + std::string(8, ' '));
}

TEST_F(EditMessageTest, TextRowsKeepColumn80BlankAndTheViewScrolls) {
    std::string line;
    for (int i = 0; i < 100; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    dir.write("wide.txt", line + "\nsecond\n");
    edit_until_waiting("wide.txt", false);
    EXPECT_EQ(row_text(3), line.substr(0, 79) + " ");
    EXPECT_EQ(row_text(4), "second" + std::string(74, ' '));

    // End puts the cursor at column 101, just after the 100 characters, which is past the right
    // edge and makes the view scroll.
    scan(end);
    edit_until_waiting("wide.txt", false);
    // Column 101: the view starts at text column 41.
    EXPECT_EQ(row_text(3), line.substr(40, 60) + std::string(20, ' '));
    EXPECT_EQ(char_at(1, 2), '-') << "no left margin mark";
    EXPECT_EQ(char_at(36, 2), 17) << "the right margin mark at 77 - 41";
    EXPECT_EQ(attr_at(36, 2), mark_attr);
    EXPECT_EQ(char_at(10, 2), '5') << "over text column 50";
    // Text column 101 in a view that starts at 41 is screen column 101 - 41 + 1 = 61.
    EXPECT_EQ(term().presented_cursor.col, 61);
}

TEST_F(EditMessageTest, Colours) {
    scan(alt_f);
    edit_until_waiting("", true);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 1, 0x1F));
    EXPECT_TRUE(area_has_attr(1, 3, 80, 25, 0x1F));
    EXPECT_EQ(attr_at(1, 2), mark_attr) << "the marks keep their colour";
    EXPECT_EQ(attr_at(76, 2), mark_attr);

    // Sixteen presses go once round the foreground colours. The result is 0x1E and not the 0x1F of
    // the run before, so each call starts from the default colours.
    scan(alt_f, 16);
    edit_until_waiting("", true);
    EXPECT_TRUE(area_has_attr(1, 3, 80, 25, colour_attr));
    scan(alt_b);
    edit_until_waiting("", true);
    EXPECT_TRUE(area_has_attr(1, 3, 80, 25, 0x2E));
    // The background comes round after eight presses, half as many as the foreground.
    scan(alt_b, 8);
    edit_until_waiting("", true);
    EXPECT_TRUE(area_has_attr(1, 3, 80, 25, colour_attr));

    // Without colours: white on black.
    term().set_colour(false);
    screen::prepare_display();
    edit_until_waiting("", true);
    EXPECT_TRUE(area_has_attr(1, 3, 80, 25, 0x0F));
    EXPECT_TRUE(area_has_attr(1, 1, 80, 1, 0x0F));
}

// F1 lists every key the editor takes, and stays until a key.
TEST_F(EditMessageTest, HelpListsEveryKeyAndGivesTheScreenBack) {
    type("some text");
    edit_until_waiting("", true);
    const platform::CellGrid before = platform::cells_view();
    const platform::CursorState cursor_before = term().presented_cursor;

    type("some text");
    scan(f1);
    hold_the_box();
    edit_until_waiting("", true);
    EXPECT_EQ(char_at(5, 3), 218);
    EXPECT_EQ(char_at(76, 24), 217);
    EXPECT_EQ(text_at(37, 4, 7), "H E L P");
    EXPECT_EQ(attr_at(37, 4), 0x5F);
    EXPECT_EQ(text_at(8, 6, 29), "F1 (Alt-1)               Help");
    EXPECT_EQ(attr_at(8, 6), 0x5E);
    std::string shown;
    for (int row = 6; row <= 23; ++row)
        shown += text_at(8, row, 68) + "\n";
    for (const char* k :
         {"Esc ", "Arrows, Ctrl-E X S D", "Home ", "End ", "PgUp, PgDn (Ctrl-R C)",
          "Ctrl-PgUp, Ctrl-PgDn", "Tab, Shift-Tab (Ctrl-O)", "Enter ", "Backspace ",
          "Del (Ctrl-G)", "Ctrl-Backspace", "Ctrl-End", "Ctrl-Home", "Ins (Ctrl-V)", "Alt-F ",
          "Alt-B ", "Mouse click, paste"})
        EXPECT_TRUE(contains(shown, std::string("\n") + k)) << k << "\n" << shown;
    EXPECT_TRUE(contains(shown, "Change Fore Color"));
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::hidden);

    // A key closes it; no time does (the script runs out with the box shown).
    type("some text");
    scan(f1);
    term().push_char('x', 60000);
    edit_until_waiting("", true);
    EXPECT_EQ(platform::cells_view(), before);
    EXPECT_EQ(term().presented_cursor, cursor_before);
}

TEST_F(EditMessageTest, ANewMessageIsSavedUnderTheNameTyped) {
    // These are 80 characters, more than a line takes before it wraps. The last word moves down,
    // and the first line keeps 76 characters including the blank before "here".
    const std::string first =
        "The quick brown fox jumps over the lazy dog and keeps running far away from here";
    type(first);
    key(enter);
    type("Second line");
    key(esc);
    key('y');
    edit_until_waiting("", true);
    EXPECT_EQ(text_at(25, 22, 21), " File to save as:    ");
    EXPECT_EQ(attr_at(46, 22), 0x70) << "the field black on light grey";
    EXPECT_EQ(attr_at(25, 22), 0x5F) << "the prompt on magenta";

    // The same path stopped one key earlier: Esc alone brings up the question, and the script runs
    // out there.
    key(esc);
    edit_until_waiting("", true);
    EXPECT_EQ(text_at(25, 22, 32), "Save and encrypt this message? Y")
        << "the question starts at Yes";
    EXPECT_EQ(char_at(24, 21), 218);

    type(first);
    key(enter);
    type("Second line");
    key(esc);
    key('y');
    type("msg.txt");
    key(enter);
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    // The caller's name was empty and now holds what was typed in the field.
    EXPECT_EQ(name.view(), "msg.txt");
    EXPECT_EQ(read_file(dir / "msg.txt"),
              "The quick brown fox jumps over the lazy dog and keeps running far away from \n"
              "here\nSecond line\n");
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x0F)) << "the screen is cleared white on black";
    EXPECT_EQ(row_text(12), std::string(80, ' '));
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);

    // Nothing typed: one empty line.
    key(esc);
    key(enter);  // Enter takes the answer shown: Y
    type("empty.txt");
    key(enter);
    FileName empty;
    EXPECT_TRUE(edit_message(empty, true));
    EXPECT_EQ(read_file(dir / "empty.txt"), "\n");
}

// Ctrl-Z has no meaning in the editor's key table: it stops the program as
// everywhere else, and nothing of it goes into the text.
TEST_F(EditMessageTest, CtrlZStopsTheProgramAndTypesNothing) {
    type("ab");
    key(26);
    type("c");
    key(esc);
    key('y');
    type("z.txt");
    key(enter);
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    EXPECT_EQ(read_file(dir / "z.txt"), "abc\n");
    EXPECT_EQ(term().suspends, 1);
}

// What a terminal pastes goes in as it is; a character the screen cannot
// show, typed or in a paste, is refused with a notice that names it, and
// nothing of such a paste goes in.
TEST_F(EditMessageTest, PastesGoInWholeAndUnshowableCharactersAreRefused) {
    std::vector<std::string> notices;
    bool showing = false;
    term().on_present = [&](const platform::CellGrid& cells) {
        const platform::CellGrid saved = platform::cells_view();
        platform::cells() = cells;
        const bool shown = text_at(32, 9, 17) == "Character Refused";
        if (shown && !showing) notices.push_back(box_line(11) + "|" + box_line(12));
        showing = shown;
        platform::cells() = saved;
    };
    const std::string url = "https://example.org/" + std::string(80, 'q') + "/end";
    type("see ");
    term().push(codec::InputEvent::pasted(url + "\rnext\tline", 0));
    term().push(codec::InputEvent::unshowable_character(U'\u20ac'));
    key('x');  // closes the notice
    term().push(codec::InputEvent::pasted("a\xfe", U'\u015b'));
    key('x');
    type("!");
    key(esc);
    key('y');
    type("pasted.txt");
    key(enter);
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    term().on_present = nullptr;
    EXPECT_EQ(read_file(dir / "pasted.txt"), "see " + url + "\nnext\tline!\n");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(contains(notices[0], "The character U+20AC cannot be shown on this screen,"));
    EXPECT_TRUE(contains(notices[0], "so it was not typed."));
    EXPECT_TRUE(contains(notices[1], "U+015B"));
    EXPECT_TRUE(contains(notices[1], "so nothing of the pasted text was taken."));
}

// A new file is made readable by the user alone; an existing one keeps
// its mode (below).
TEST_F(EditMessageTest, ANewFileIsMadeForTheUserAlone) {
    const mode_t old_mask = ::umask(022);
    type("secret");
    key(esc);
    key('y');
    type("mine.txt");
    key(enter);
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    ::umask(old_mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "mine.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
}

TEST_F(EditMessageTest, TheNameFieldTakesAWholePath) {
    // A relative path of over 3,000 characters, down twelve folders.
    std::string folders;
    for (int i = 0; i < 12; ++i) {
        folders += std::string(250, static_cast<char>('a' + i)) + "/";
        // Each folder is made inside the one before, so the path grows by 251 characters a step
        // and reaches 3,012 after twelve.
        dir.make_dir(folders);
    }
    const std::string long_name = folders + "message.txt";
    // Guards the test itself: with a shorter path the checks below would pass without showing
    // anything about long names.
    ASSERT_GT(long_name.size(), 3000u);
    key(esc);
    key('y');
    type(long_name);
    key(enter);
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    EXPECT_EQ(name.view(), long_name);
    EXPECT_TRUE(fs::exists(dir.path() / long_name));

    // The field holds 4,096 characters; a name of them is no file that can
    // be made, and is asked again.
    key(esc);
    key('y');
    // The surplus characters must not disturb the field; the Enter that follows still submits the
    // name.
    type(std::string(4096, 'm') + "xyz");  // three more than the field holds
    key(enter);
    hold_the_box();
    edit_until_waiting("", true);
    EXPECT_TRUE(box_says(9, "Invalid FileName")) << dump();
}

// One key never throws the text away: Esc at the question (or at the name)
// goes back to the text, and No asks "Discard your changes? " (starting at
// N) when the text was changed; only Yes writes.
TEST_F(EditMessageTest, TheClosingDialogNeverDropsTheTextByOneKey) {
    const std::string path = dir.write("old.txt", "old text\n").string();
    type("changed ");
    key(esc);
    key('n');
    edit_until_waiting("old.txt", false);
    EXPECT_EQ(text_at(25, 22, 23), "Discard your changes? N") << dump();

    // Enter at the discard question takes its N: back to the text, which is
    // as it was; Esc at the first question goes back too and writes nothing.
    type("changed ");
    key(esc);
    key('n');
    key(enter);
    type("more ");
    key(esc);
    key(esc);
    key(esc);
    key('n');
    key('y');
    FileName name = "old.txt";
    EXPECT_FALSE(edit_message(name, false));
    EXPECT_EQ(term().scripted_left(), 0u);
    EXPECT_EQ(read_file(path), "old text\n");

    // The text as it was when the questions came back to it.
    type("changed ");
    key(esc);
    key(esc);
    edit_until_waiting("old.txt", false);
    EXPECT_EQ(row_text(3).substr(0, 16), "changed old text");
    EXPECT_EQ(read_file(path), "old text\n");

    // Unchanged, No leaves at once.
    key(esc);
    key('n');
    EXPECT_FALSE(edit_message(name, false));
    EXPECT_EQ(term().scripted_left(), 0u);

    // Esc in the name field of a new message goes back to the text too.
    type("text");
    key(esc);
    key('y');
    type("new.txt");
    key(esc);
    edit_until_waiting("", true);
    EXPECT_EQ(row_text(3).substr(0, 4), "text");
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
}

TEST_F(EditMessageTest, AnExistingNameAsksBeforeOverwriting) {
    // The mode 0640 is set here so that the check at the end can tell kept permission bits from
    // default ones.
    const std::string path = dir.write("exists.txt", "keep me\r\n", 0640).string();

    // No: the name box, then the name is asked again, the field showing it.
    key(esc);
    key('y');
    type("exists.txt");
    key(enter);
    edit_until_waiting("", true);
    EXPECT_TRUE(contains(text_at(25, 22, 32), "File already exists. Overwrite? "));
    EXPECT_EQ(char_at(57, 22), 'N') << "the question starts at No";

    key(esc);
    key('y');
    type("exists.txt");
    key(enter);
    key('n');
    hold_the_box();
    edit_until_waiting("", true);
    EXPECT_TRUE(box_says(9, "Invalid FileName"));
    EXPECT_TRUE(box_says(11, "Your message must be named as a legal filename"));
    EXPECT_TRUE(box_says(12, "before Velkor can save it to disk."));

    key(esc);
    key('y');
    type("exists.txt");
    key(enter);
    key('n');
    key('x');  // closes the box
    edit_until_waiting("", true);
    // The refused name is still in the field, so it can be corrected instead of typed again.
    EXPECT_EQ(text_at(46, 22, 10), "exists.txt");
    EXPECT_EQ(read_file(path), "keep me\r\n");

    // Yes: replaced, with the file's permission bits kept.
    type("new");
    key(esc);
    key('y');
    type("exists.txt");
    key(enter);
    key('y');
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    EXPECT_EQ(read_file(path), "new\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file type that st_mode also carries and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777u, 0640u);
}

// A click on a question's text takes the answer shown, except in the
// questions that overwrite a file or throw the text away: there only the
// field (or a key) answers.
TEST_F(EditMessageTest, ClicksOnTheTextOfTheClosingQuestions) {
    term().set_mouse(true);
    screen::prepare_display();
    velkor_test::MouseScript mouse(term());
    dir.write("exists.txt", "keep me\n");
    // "Save and encrypt this message? " (its text from column 25): Y, and
    // the name is asked.
    type("x");
    key(esc);
    mouse.click(30, 22);
    edit_until_waiting("", true);
    EXPECT_EQ(text_at(25, 22, 17), " File to save as:") << dump();

    struct Case {
        const char* question;
        std::function<void()> to_it;
    };
    const Case cases[] = {
        {"Discard your changes? N", [&] {
             type("x");
             key(esc);
             key('n');
         }},
        {"File already exists. Overwrite? N", [&] {
             type("x");
             key(esc);
             key('y');
             type("exists.txt");
             key(enter);
         }},
    };
    for (const Case& c : cases) {
        c.to_it();
        mouse.click(30, 22);
        mouse.double_click(40, 22);
        edit_until_waiting("", true);
        EXPECT_TRUE(contains(text_at(25, 22, 40), c.question)) << dump();
        EXPECT_EQ(read_file(dir / "exists.txt"), "keep me\n");
    }
}

TEST_F(EditMessageTest, ANameThatCannotBeCreatedIsAskedAgain) {
    // An empty name and a name in a folder that does not exist must both end in the same box.
    for (const std::string_view bad : {"", "no/such/folder.txt"}) {
        key(esc);
        key('y');
        type(bad);
        key(enter);
        hold_the_box();
        edit_until_waiting("", true);
        EXPECT_TRUE(box_says(9, "Invalid FileName")) << bad << "\n" << dump();
    }
    key(esc);
    key('y');
    type("no/such/folder.txt");
    key(enter);
    key('x');
    // Clears the refused name from the field; otherwise the new one would be added to it.
    scan(alt_d);
    type("found.txt");
    key(enter);
    FileName name;
    EXPECT_TRUE(edit_message(name, true));
    EXPECT_EQ(name.view(), "found.txt");
    // The failed attempt must not have created the missing folder.
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(EditMessageTest, AWriteThatFailsKeepsTheOldFileAndGoesBackToEditing) {
    const std::string path = dir.write("message.txt", "the old text\n").string();
    // Made after the file is written, since its 13 bytes would not fit either. Eight bytes stop
    // the longer text but leave room for the short one at the end.
    const FileSizeLimit full(8);

    type("new ");
    key(esc);
    key('y');
    // The file already has a name, so a Yes to saving writes at once and the next thing shown is
    // the error box.
    hold_the_box();
    edit_until_waiting("message.txt", false);
    EXPECT_TRUE(box_says(9, "File Error"));
    EXPECT_TRUE(box_says(11, "Could not save message.txt"));
    // The reason is the system's text for EFBIG, the error that a write over the size limit gives.
    EXPECT_TRUE(box_says(12, "File too large.  Nothing was changed."));
    EXPECT_EQ(read_file(path), "the old text\n");

    type("new ");
    key(esc);
    key('y');
    key('x');
    edit_until_waiting("message.txt", false);
    EXPECT_EQ(row_text(3).substr(0, 16), "new the old text") << "the text is intact";
    EXPECT_EQ(text_at(1, 1, 20), "Velkor Editor v 1.0a");

    // The next save asks for a name, starting with the file's own; a short
    // enough text can then be written.
    type("new ");
    key(esc);
    key('y');
    // Closes the error box, which returns to the editor; the next Esc and y then start the second
    // save.
    key('x');
    key(esc);
    key('y');
    edit_until_waiting("message.txt", false);
    EXPECT_EQ(text_at(25, 22, 32), " File to save as:    message.txt");

    type("new ");
    key(esc);
    key('y');
    key('x');
    scan(117);  // Ctrl-End at column 5 leaves "new "
    key(esc);
    key('y');
    scan(alt_d);
    type("short.txt");
    key(enter);
    FileName name = "message.txt";
    EXPECT_TRUE(edit_message(name, false));
    EXPECT_EQ(name.view(), "short.txt");
    // The blank after "new" is kept, which makes 5 bytes with the line end, within the limit of 8.
    EXPECT_EQ(read_file(dir / "short.txt"), "new \n");
    // Saving under another name leaves the first file as it was.
    EXPECT_EQ(read_file(path), "the old text\n");
}

TEST_F(EditMessageTest, FilesThatCannotBeEdited) {
    // Not there: false at once, no box.
    FileName missing = "missing.txt";
    const std::int64_t start = term().now_ms();
    EXPECT_FALSE(edit_message(missing, false));
    EXPECT_LT(term().now_ms() - start, 1000);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x0F));

    // More than the editor can hold (2 GB, with no disk space taken): the
    // Memory Error box at once, before anything of it is read.
    {
        const std::string huge = dir.write("huge.txt", "").string();
        ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{2} << 30), 0);
        hold_the_box();
        edit_until_waiting("huge.txt", false);
        EXPECT_TRUE(box_says(9, "Memory Error"));
        EXPECT_TRUE(box_says(11, "There is not enough memory to load this"));
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        EXPECT_LT(usage.ru_maxrss, 1024L * 1024L) << "kB: the file was read";
        key('x');
        FileName name = "huge.txt";
        EXPECT_FALSE(edit_message(name, false));
    }

    dir.write("euro.txt", "5 \xE2\x82\xAC\n");
    hold_the_box();
    edit_until_waiting("euro.txt", false);
    EXPECT_TRUE(box_says(9, "File Error"));
    EXPECT_TRUE(box_says(11, "This file holds characters that the editor"));
    EXPECT_TRUE(box_says(12, "cannot show.  Editing it would lose them."));

    // After the box the editor does not start.
    key('x');
    FileName euro = "euro.txt";
    EXPECT_FALSE(edit_message(euro, false));
    EXPECT_EQ(read_file(dir / "euro.txt"), "5 \xE2\x82\xAC\n");
}

TEST_F(EditMessageTest, MemoryThatRunsOutWhileLoadingShowsABox) {
    std::string text;
    // Each line is too long for the buffer inside a std::string and needs memory of its own, so
    // 200 lines take more than the 150 allocations that are let through.
    for (int i = 0; i < 200; ++i)
        text += "a line of text that is longer than a short string\n";
    dir.write("long.txt", text);
    hold_the_box();
    // Armed last, after the file is written and the key queued, so that their allocations do not
    // use up the count.
    editor_test::fail_one_allocation_after(150);
    edit_until_waiting("long.txt", false);
    // Shows that the failure really happened during the load and was not still pending.
    EXPECT_TRUE(editor_test::allocation_failed());
    EXPECT_TRUE(box_says(9, "Memory Error"));
    EXPECT_TRUE(box_says(11, "There is not enough memory to load this"));
    EXPECT_TRUE(box_says(12, "entire file into the text editor."));

    key('x');
    // Armed again for the second load, because the first failure has been used up. This time the
    // box is closed and the call returns false without starting the editor.
    editor_test::fail_one_allocation_after(150);
    FileName name = "long.txt";
    EXPECT_FALSE(edit_message(name, false));
}

}  // namespace
