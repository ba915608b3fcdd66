/*
 * Tests the file chooser from its parts up to the whole dialog: mask matching, the two list
 * builders, then complete runs fed with keys and mouse actions queued beforehand. In a dialog test
 * SetUp draws a known screen, the test queues its input, choose() runs the dialog on it, and the
 * checks look at the returned path or at the picture last presented. The list tests and the dialog
 * tests share the tree that ChooserFiles builds, so a name added there changes expected lists and
 * highlighted entries in both.
 */
#include "screen/file_chooser.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/cursor.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/primitives.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/mouse_script.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace screen;
using velkor_test::HeadlessTest;
using velkor_test::TempDir;
using Entries = std::vector<std::string>;
using velkor_test::contains;

TEST(MaskTest, PatternsMatchWithoutRegardToCase) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    // A mask is a list separated by blanks, and one matching pattern is enough. A pattern has to
    // cover the whole name, so "*.txt" refuses "a.txt.bak", and ? stands for exactly one
    // character, so "a?c.*" takes "ABC.d" but not "ac.d". "*.*" also takes a name without a dot,
    // as the empty mask does.
    const Case cases[] = {
        {"*.pgp *.asc", "KEY.ASC", true},
        {"*.pgp *.asc", "pubring.PGP", true},
        {"*.pgp *.asc", "notes.txt", false},
        {"*.asc *.pgp *.txt *.doc", "Letter.Doc", true},
        {"  *.doc   *.txt ", "a.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"*.*", "Makefile", true},
        {"", "Makefile", true},
        {"a?c.*", "ABC.d", true},
        {"a?c.*", "ac.d", false},
        {"NOTES.TXT", "notes.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask_matches(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
}

// A directory with a bit of everything a chooser meets.
class ChooserFiles {
  protected:
    // The names are picked for the edge cases: mixed case for the sort order, dot names for the
    // attribute, and Mid.pgp as a directory whose name fits a file mask. The pipe pipe.pgp fits
    // "*.pgp" too but is neither a plain file nor a directory, and no expected list contains it.
    ChooserFiles() {
        for (const char* name : {"b.asc", "A.pgp", "c.PGP", "notes.txt", ".hidden.pgp", "zz"})
            dir.write(name, "x\n");
        dir.make_dir("sub");
        dir.make_dir(".dot");
        dir.make_dir("Mid.pgp");
        dir.write("sub/inner.txt", "in\n");
        ::mkfifo((dir / "pipe.pgp").c_str(), 0600);
    }
    TempDir dir;
};

class ChooserListTest : public ::testing::Test, protected ChooserFiles {};

TEST_F(ChooserListTest, TheFileListByMaskAndAttribute) {
    struct Case {
        const char* mask;
        int attribute;
        Entries entries;
    };
    // The cases show what the attribute changes: from 32 to 16 the directories join the list,
    // marked with a slash, and from 16 to 18 the dot names join as well. The mask filters files
    // only, so sub/ stays in the list for "*.txt". The order ignores case: A.pgp, b.asc, c.PGP.
    const Case cases[] = {
        {"*.pgp *.asc",
         63,
         {".dot/", ".hidden.pgp", "A.pgp", "b.asc", "c.PGP", "Mid.pgp/", "sub/"}},
        {"*.pgp *.asc", 32, {"A.pgp", "b.asc", "c.PGP"}},
        {"*.pgp", 32, {"A.pgp", "c.PGP"}},
        {"*.*", 32, {"A.pgp", "b.asc", "c.PGP", "notes.txt", "zz"}},
        {"", 32, {"A.pgp", "b.asc", "c.PGP", "notes.txt", "zz"}},
        {"*.txt", 16, {"Mid.pgp/", "notes.txt", "sub/"}},
        {"*.txt", 18, {".dot/", "Mid.pgp/", "notes.txt", "sub/"}},
        {"*.zip", 32, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_list_entries(dir.str(), c.mask, c.attribute), c.entries)
            << c.mask << " " << c.attribute;
    EXPECT_EQ(file_list_entries(dir / "sub", "*.*", 32), Entries{"inner.txt"});
    // A directory that does not exist gives an empty list, the same result as a mask that nothing
    // matches.
    EXPECT_EQ(file_list_entries(dir / "missing", "*.*", 63), Entries{});
}

TEST_F(ChooserListTest, TheDirectoryList) {
    EXPECT_EQ(directory_list_entries(dir.str(), 63), (Entries{"..", ".dot", "Mid.pgp", "sub"}));
    EXPECT_EQ(directory_list_entries(dir.str(), 32), (Entries{"..", "Mid.pgp", "sub"}));
    EXPECT_EQ(directory_list_entries(dir / "sub", 32), Entries{".."});
    // What the root holds differs between machines, so only its first entry is checked: ".." would
    // stand there, and the root has no parent to go up to. The ASSERT stops the test before
    // front() is called on an empty list.
    const Entries root = directory_list_entries("/", 32);
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root.front(), "..");
}

class FileChooserTest : public HeadlessTest, protected ChooserFiles {
  protected:
    // The order matters: the base class sets up the terminal first, and before_ is copied only
    // after the dots are drawn. The dots make any cell that a dialog fails to restore visible, and
    // the cursor position and shape set here are the ones expect_untouched() looks for.
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        prepare_display();
        fill_area(1, 1, 80, 25, 7, 1, '.');
        move_cursor(3, 4);
        hide_cursor();
        before_ = platform::cells_view();
        cwd_ = platform::current_directory();
    }
    void press(std::uint8_t extended_code) {
        term().push(codec::InputEvent::from_key(pc_key_for_extended(extended_code)));
    }
    void type(std::string_view text) { term().push_text(text); }
    void clear_name() { press(key::alt_d); }
    std::string choose(std::string_view start, std::string_view mask = "*.*", int attribute = 32) {
        return std::string(file_chooser(start, mask, attribute, " Choose a File ").view());
    }
    // Runs the chooser until it waits for the key scripted after `delay`, and
    // shows the screen it presented then.
    void show_dialog_then_escape(std::string_view start, std::string_view mask, int attribute) {
        term().push_char(key::esc, 1000);
        EXPECT_EQ(choose(start, mask, attribute), "");
        platform::cells() = term().presented;
    }
    // This compares the live cells, so a test that has copied the presented picture into them has
    // to put before_ back first.
    void expect_untouched() {
        EXPECT_EQ(platform::cells_view(), before_) << "the screen under the dialog is back";
        EXPECT_EQ(platform::cursor().col, 3);
        EXPECT_EQ(platform::cursor().row, 4);
        EXPECT_EQ(platform::cursor().shape, platform::CursorShape::hidden);
        EXPECT_EQ(platform::current_directory(), cwd_);
    }

    platform::CellGrid before_{};
    std::string cwd_;
    velkor_test::MouseScript mouse() { return velkor_test::MouseScript(term()); }
};

TEST_F(FileChooserTest, LayoutTextsAndColours) {
    show_dialog_then_escape(dir.str(), "*.pgp *.asc", 63);
    // The window with its single-line border, black on light grey.
    EXPECT_EQ(char_at(18, 3), 218);
    EXPECT_EQ(char_at(63, 3), 191);
    EXPECT_EQ(char_at(18, 22), 192);
    EXPECT_EQ(char_at(63, 22), 217);
    EXPECT_EQ(char_at(18, 12), 179);
    EXPECT_EQ(attr_at(18, 3), 0x70);
    EXPECT_EQ(attr_at(63, 22), 0x70);
    EXPECT_EQ(char_at(17, 3), '.');
    EXPECT_EQ(char_at(64, 22), '.');
    // The caller's title, blue, centred in the top border.
    EXPECT_EQ(text_at(33, 3, 15), " Choose a File ");
    // The window is 46 columns wide and the title 15, so (46 - 15) / 2 = 15 cells stand before it
    // and it starts at column 18 + 15 = 33.
    EXPECT_EQ(attr_at(33, 3), 0x71);
    // The name box holds the mask, selected (white on cyan: typing replaces
    // it), and has the focus (and the cursor).
    EXPECT_EQ(text_at(20, 5, 5), "Name:");
    EXPECT_EQ(text_at(26, 5, 12), "*.pgp *.asc ");
    EXPECT_EQ(attr_at(26, 5), 0x3F);
    // The 11 characters of the mask fill columns 26 to 36. Column 37 is the first cell behind the
    // selection, has the box's ordinary colour and holds the cursor.
    EXPECT_EQ(attr_at(36, 5), 0x3F);
    EXPECT_EQ(attr_at(37, 5), 0x1F);
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::underline);
    EXPECT_EQ(term().presented_cursor.col, 26 + 11);
    EXPECT_EQ(term().presented_cursor.row, 5);
    // The two lists, sorted by name; directories marked in the file list.
    EXPECT_EQ(text_at(20, 7, 6), "Files:");
    EXPECT_EQ(text_at(45, 7, 12), "Directories:");
    const Entries files{".dot/", ".hidden.pgp", "A.pgp", "b.asc", "c.PGP", "Mid.pgp/", "sub/"};
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(text_at(21, 8 + static_cast<int>(i), static_cast<int>(files[i].size())),
                  files[i]);
    // The highlight starts at column 20, one cell before the entry's text.
    EXPECT_EQ(attr_at(20, 8), 0x1F) << "the highlighted entry of a list without the focus";
    EXPECT_EQ(attr_at(20, 9), 0x17);
    EXPECT_EQ(text_at(46, 8, 2), "..");
    // With attribute 63 the directory list is "..", .dot, Mid.pgp and sub, which puts sub on the
    // fourth row, 11.
    EXPECT_EQ(text_at(46, 11, 3), "sub");
    // The directory shown, and the buttons with their hot keys.
    const std::string folder = dir.str();
    if (folder.size() <= 42) {
        EXPECT_EQ(text_at(20, 18, static_cast<int>(folder.size())), folder);
    } else {  // a long temporary folder shows as "..." and its end
        EXPECT_EQ(text_at(20, 18, 3), "...");
        // The line has 42 cells and the dots take 3, so the last 39 characters of the path remain
        // and its last 30 must be among them.
        EXPECT_NE(text_at(20, 18, 43).find(folder.substr(folder.size() - 30)), std::string::npos);
    }
    EXPECT_EQ(text_at(23, 20, 8), "   OK   ");
    EXPECT_EQ(text_at(37, 20, 8), " Cancel ");
    EXPECT_EQ(text_at(51, 20, 8), "  Help  ");
    EXPECT_EQ(attr_at(23, 20), 0x17);
    // The hot letter has its own colour inside the button: the O at 23 + 3, the C at 37 + 1 and
    // the H at 51 + 2. They belong to Alt-O, Alt-C and Alt-H.
    EXPECT_EQ(attr_at(26, 20), 0x1A);
    EXPECT_EQ(attr_at(38, 20), 0x1A);
    EXPECT_EQ(attr_at(53, 20), 0x1A);
    platform::cells() = before_;
}

TEST_F(FileChooserTest, AnEmptyListShowsNoFilesAndRefusesOk) {
    const std::string empty = dir.make_dir("empty");
    term().push_char(key::tab);          // the focus on the file list
    press(key::alt_o);                   // refused
    term().push_char(key::enter, 1000);  // refused too
    term().push_char(key::esc, 1000);
    EXPECT_EQ(choose(empty), "");
    // One beep for Alt-O and one for Enter. The box still holds a mask, which names no file, and
    // the list has no entry to take, so the dialog stays open until Esc.
    EXPECT_EQ(term().beeps, 2);
    platform::cells() = term().presented;
    EXPECT_EQ(text_at(20, 8, 10), " No Files ");
    EXPECT_EQ(attr_at(20, 8), 0x3F) << "highlighted, in the list with the focus";
    platform::cells() = before_;
    expect_untouched();
}

// The cases fix an order of precedence. A file name in the box wins over the list; without one the
// highlighted entry counts; a mask or a directory, typed or chosen, only changes what the lists
// show, and a second action is needed to get a result.
TEST_F(FileChooserTest, TheResultRules) {
    const std::string d = dir.str();
    struct Case {
        const char* what;
        std::string start;
        // The input is a function rather than data so that it is queued after the SetUp of its own
        // case.
        std::function<void()> keys;
        std::string result;
        int attribute = 32;
    };
    const std::vector<Case> cases = {
        {"OK on the first file", d, [this] { press(key::alt_o); }, d + "/A.pgp"},
        {"Enter on the third file", d,
         [this] {
             // One Tab leads from the name box to the file list, where A.pgp is highlighted; two
             // steps down pass b.asc and reach c.PGP.
             type("\t");
             press(key::down);
             press(key::down);
             type("\r");
         },
         d + "/c.PGP"},
        {"a letter jumps in the list", d,
         [this] {
             type("\tn");
             press(key::alt_o);
         },
         d + "/notes.txt"},
        {"a typed name is returned as typed", d,
         [this] {
             // The name comes back exactly as typed: no directory is put in front, and the case is
             // not adjusted to the existing notes.txt.
             clear_name();
             type("NOTES.TXT");
             press(key::alt_o);
         },
         "NOTES.TXT"},
        // The starting mask is selected: the first character typed replaces
        // it, as a selected text is replaced; an arrow first keeps it.
        {"a name typed over the starting mask replaces it", d,
         [this] {
             type("NOTES.TXT");
             press(key::alt_o);
         },
         "NOTES.TXT"},
        {"an arrow first keeps the mask", d,
         [this, d] {
             press(key::home);
             type(d + "/sub/\r");
             press(key::alt_o);
         },
         d + "/sub/inner.txt"},
        {"Backspace over the starting mask empties the box", d,
         [this] {
             // Backspace removes the whole selected mask. If it took just the last character, the
             // box would end up holding "*.x.txt".
             type("\bx.txt");
             press(key::alt_o);
         },
         "x.txt"},
        {"Enter on a typed name", d,
         [this] {
             clear_name();
             type("other/Letter.txt\r");
         },
         "other/Letter.txt"},
        {"a typed name wins over the highlighted file", d,
         [this] {
             // Down moves the highlight to b.asc, but moving it with keys does not replace the
             // name typed before, so Enter returns x.txt.
             clear_name();
             type("x.txt\t");
             press(key::down);
             type("\r");
         },
         "x.txt"},
        {"an empty name box takes the highlighted file", d,
         [this] {
             clear_name();
             type("\t");
             press(key::end);
             press(key::alt_o);
         },
         d + "/zz"},
        {"a new mask", d,
         [this] {
             // Enter on a mask only filters the list again; Alt-O then takes its first entry. The
             // upper-case mask still finds b.asc.
             clear_name();
             type("*.ASC\r");
             press(key::alt_o);
         },
         d + "/b.asc"},
        {"a mask with a directory in front", "/",
         [this, d] {
             // The part up to the last slash becomes the directory shown, and the rest becomes the
             // mask.
             clear_name();
             type(d + "/sub/*.txt\r");
             press(key::alt_o);
         },
         d + "/sub/inner.txt"},
        {"into a directory of the directory list", d,
         [this] {
             // The second Tab reaches the directory list. End goes to sub, the last of "..",
             // Mid.pgp and sub, and Enter opens it.
             type("\t\t");
             press(key::end);
             type("\r");
             press(key::alt_o);
         },
         d + "/sub/inner.txt"},
        {"up with ..", d + "/sub",
         [this] {
             type("\t\t\r");
             press(key::alt_o);
         },
         d + "/A.pgp"},
        {"OK on a directory of the file list goes into it", d,
         [this] {
             // The letter s jumps to "sub/". The first Alt-O goes into it and the second takes
             // inner.txt. The case needs attribute 63, since with 32 the file list holds no
             // directories.
             type("\ts");
             press(key::alt_o);
             press(key::alt_o);
         },
         d + "/sub/inner.txt", 63},
        {"a typed directory is shown, not returned", "/",
         [this, d] {
             clear_name();
             type(d + "/sub");
             press(key::alt_o);
             press(key::alt_o);
         },
         d + "/sub/inner.txt"},
        {"Esc", d, [this] { type("\t\x1b"); }, ""},
        {"Alt-C", d, [this] { press(key::alt_c); }, ""},
        {"Enter on Cancel", d, [this] { type("\t\t\t\t\r"); }, ""},
        {"Shift-Tab to Cancel", d,
         [this] {
             // Backwards from the name box the focus wraps round to Help and then to Cancel, which
             // the space presses. Forwards, Cancel is the fourth Tab stop, after the two lists and
             // OK.
             press(key::shift_tab);
             press(key::shift_tab);
             type(" ");
         },
         ""},
    };
    for (const Case& c : cases) {
        SetUp();
        c.keys();
        EXPECT_EQ(choose(c.start, "*.*", c.attribute), c.result) << c.what;
        // With no input left over, the dialog ended on the last scripted key and not on an earlier
        // one.
        EXPECT_EQ(term().scripted_left(), 0u) << c.what;
        expect_untouched();
    }
}

TEST_F(FileChooserTest, ALongNameScrollsInsideItsBox) {
    std::string name;
    // The letters run through the alphabet, so a view shifted by one place shows different text.
    for (int i = 0; i < 50; ++i)
        name.push_back(static_cast<char>('a' + i % 26));
    clear_name();
    type(name);
    term().push_char(key::esc, 1000);
    choose(dir.str());
    platform::cells() = term().presented;
    // The box has 36 cells and the cursor behind the name needs one of them, so 35 characters
    // show: 50 - 35 = 15 are scrolled out, and the cursor stands at 26 + 35 = 61.
    EXPECT_EQ(text_at(26, 5, 36), name.substr(15) + " ");
    EXPECT_EQ(term().presented_cursor.col, 61);
    platform::cells() = before_;
    // Home brings the start back into view.
    clear_name();
    type(name);
    press(key::home);
    term().push_char(key::esc, 1000);
    choose(dir.str());
    platform::cells() = term().presented;
    EXPECT_EQ(text_at(26, 5, 36), name.substr(0, 36));
    EXPECT_EQ(term().presented_cursor.col, 26);
    platform::cells() = before_;
}

TEST_F(FileChooserTest, AnUnusableStartDirectoryStartsInTheCurrentOne) {
    // A long start directory is a path like any other (DOS kept 80
    // characters of it).
    const std::string long_start = dir.make_dir(std::string(70, 'l') + "/" + std::string(20, 'm'));
    for (const std::string& start : {dir / "missing", long_start, std::string()}) {
        show_dialog_then_escape(start, "*.*", 32);
        // The missing and the empty start fall back to the current directory. The long one exists
        // and is kept; with at least 91 characters it is too long for the 42 cells, so the check
        // expects "..." and its last 39 characters.
        const std::string here = start == long_start ? long_start : platform::real_path(".");
        EXPECT_EQ(text_at(20, 18, static_cast<int>(std::min<std::size_t>(here.size(), 42))),
                  here.size() <= 42 ? here : "..." + here.substr(here.size() - 39))
            << start;
        platform::cells() = before_;
    }
}

// With mask "*.*" and attribute 32 the file list shows A.pgp, b.asc, c.PGP,
// notes.txt and zz on rows 8 to 12 (columns 20 to 41, its bar in 42), the
// directory list "..", Mid.pgp and sub on rows 8 to 10 (columns 45 to 60).
TEST_F(FileChooserTest, TheMouseHighlightsClicksAndDoubleClicks) {
    struct Case {
        const char* what;
        std::function<void()> actions;
        const char* result;  // relative to the directory; "" cancelled
    };
    const std::vector<Case> cases = {
        {"a click on a file, then OK",
         [this] {
             mouse().click(25, 9);
             mouse().click(26, 20);
         },
         "b.asc"},
        {"a click on a file, then Enter", [this] {
             mouse().click(25, 9);
             type("\r");
         },
         "b.asc"},
        {"a double click takes the file", [this] { mouse().double_click(25, 10); }, "c.PGP"},
        {"two clicks too far apart only highlight",
         [this] {
             // Taken as a double click, this pair would return c.PGP before Esc is read.
             mouse().click(25, 10);
             mouse().click(25, 10);
             type("\x1b");
         },
         ""},
        {"moving onto a file highlights it",
         [this] {
             // No button is pressed: the pointer alone moves the highlight, and Alt-O takes that
             // file.
             mouse().move(35, 11);
             press(key::alt_o);
         },
         "notes.txt"},
        {"a double click on a directory goes in",
         [this] {
             mouse().double_click(50, 10);
             press(key::alt_o);
         },
         "sub/inner.txt"},
        {"a name clicked goes when the directory changes",
         [this] {
             // The click puts c.PGP into the name box, where it would win over the list. Going
             // into sub has to drop it, or Alt-O would return it instead of inner.txt.
             mouse().click(25, 10);
             mouse().double_click(50, 10);
             press(key::alt_o);
         },
         "sub/inner.txt"},
        {"Cancel", [this] { mouse().click(40, 20); }, ""},
        {"Help, closed by a click inside its box",
         [this] {
             mouse().click(55, 20);
             // This cell also lies over zz in the file list below the help box. The result A.pgp
             // shows that the click closed the help without reaching the list.
             mouse().click(40, 12);
             press(key::alt_o);
         },
         "A.pgp"},
        {"the window's border", [this] {
             mouse().click(18, 10);
             press(key::alt_o);
         },
         "A.pgp"},
        {"outside the window", [this] {
             mouse().double_click(5, 5);
             press(key::alt_o);
         },
         "A.pgp"},
        {"the empty rows under the files", [this] {
             // The five files end on row 12, so row 15 belongs to the list but holds no entry, and
             // the highlight stays on A.pgp.
             mouse().double_click(25, 15);
             press(key::alt_o);
         },
         "A.pgp"},
        {"the bar of a list that fits", [this] {
             mouse().click(42, 12);
             press(key::alt_o);
         },
         "A.pgp"},
        {"the right button neither cancels nor chooses (the move there highlights)",
         [this] {
             mouse().right_click(25, 12);
             press(key::alt_o);
         },
         "zz"},
        {"a drag from a file to another takes nothing",
         [this] {
             // The button goes down on A.pgp and comes up on zz. Neither file is chosen, and the
             // highlight is still on A.pgp for Alt-O.
             mouse().drag(25, 8, 25, 12);
             mouse().move(25, 30);
             press(key::alt_o);
         },
         "A.pgp"},
        {"a drag onto OK presses nothing",
         [this] {
             // The drag starts on the directory line and ends on OK. If it counted as OK, a path
             // would come back instead of the empty result of Esc.
             mouse().drag(30, 18, 26, 20);
             type("\x1b");
         },
         ""},
    };
    for (const Case& c : cases) {
        SetUp();
        c.actions();
        const std::string d = dir.str();
        // An empty string in the table means a cancelled dialog and must not get the directory put
        // in front of it.
        EXPECT_EQ(choose(d), *c.result != 0 ? d + "/" + c.result : "") << c.what;
        expect_untouched();
    }
}

TEST_F(FileChooserTest, AClickShowsTheNameAndThePointerShowsTheButton) {
    mouse().click(25, 9);
    mouse().move(54, 20);
    term().push_char(key::esc, 1000);
    EXPECT_EQ(choose(dir.str()), "");
    platform::cells() = term().presented;
    EXPECT_EQ(text_at(26, 5, 6), "b.asc ");
    // The click moved the focus to the file list, and the pointer's later move to a button does
    // not take it away.
    EXPECT_EQ(attr_at(21, 9), 0x3F) << "highlighted, in the list that now has the focus";
    EXPECT_EQ(attr_at(51, 20), 0x1F) << "Help, under the pointer";
    EXPECT_EQ(attr_at(23, 20), 0x17);
    platform::cells() = before_;
}

TEST_F(FileChooserTest, LongListsScrollWithKeysWheelAndBar) {
    const std::string many = dir.make_dir("many");
    // The numbers have two digits so that sorting by name is also sorting by number. Thirty files
    // are three times the ten rows of the list, 8 to 17.
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.txt", i);
        dir.write(std::string("many/") + name, "");
    }
    struct Case {
        const char* what;
        std::function<void()> keys;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"PgDn",
         [this] {
             type("\t");
             // A page is ten entries, so f00 leads to f10. In the next case two pages and one step
             // up give 20 - 1 = 19.
             press(key::pgdn);
         },
         "f10.txt"},
        {"PgDn twice and Up",
         [this] {
             type("\t");
             press(key::pgdn);
             press(key::pgdn);
             press(key::up);
         },
         "f19.txt"},
        {"End",
         [this] {
             type("\t");
             press(key::end);
         },
         "f29.txt"},
        {"the wheel over the list, by three",
         [this] {
             // The list under the pointer scrolls although the name box has the focus. Three
             // notches of three entries reach f09, and one notch back gives f06.
             mouse().wheel(30, 12, 3);
             mouse().wheel(30, 12, -1);
         },
         "f06.txt"},
        {"the wheel elsewhere scrolls the list with the focus",
         [this] {
             type("\t");
             mouse().wheel(5, 5, 2);
         },
         "f06.txt"},
        {"the bar's down arrow",
         [this] {
             // Rows 8 and 17 of column 42 are the bar's arrows and the track lies between them.
             // Two clicks on the lower arrow move two entries, while a click on the last track
             // cell, row 16, goes straight to the last file.
             mouse().click(42, 17);
             mouse().click(42, 17, 100);  // quick clicks count each
         },
         "f02.txt"},
        {"the bar's track, at its end", [this] { mouse().click(42, 16); }, "f29.txt"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.keys();
        press(key::alt_o);
        EXPECT_EQ(choose(many), many + "/" + c.file) << c.what;
    }
    // The view follows the highlight; the bar shows arrows at its ends.
    SetUp();
    type("\t");
    press(key::pgdn);
    term().push_char(key::esc, 1000);
    choose(many);
    platform::cells() = term().presented;
    // The view scrolls only as far as needed: f10 stands on the last of the ten rows, so f01 is
    // now at the top.
    EXPECT_EQ(text_at(21, 17, 7), "f10.txt");
    EXPECT_EQ(attr_at(21, 17), 0x3F);
    EXPECT_EQ(char_at(42, 8), 24);
    EXPECT_EQ(char_at(42, 17), 25);
    EXPECT_EQ(attr_at(42, 8), 0x7F);
    EXPECT_EQ(char_at(61, 8), ' ') << "the directory list fits and has no bar";
}

TEST_F(FileChooserTest, HelpShowsItsSevenLinesAndReturnsToTheDialog) {
    press(key::alt_h);
    // Enter belongs to the help box and Alt-O to the dialog under it, so the order in the script
    // decides which window gets which key.
    term().push_char(key::enter, 1000);  // closes the help
    press(key::alt_o);                   // the dialog is still there
    EXPECT_EQ(choose(dir.str()), dir / "A.pgp");
    expect_untouched();
}

TEST_F(FileChooserTest, HelpLayout) {
    term().push_char(key::esc, 1000);
    // The help is called directly, without the dialog under it, so the dots from SetUp surround
    // the box and show whether it draws outside its frame.
    file_chooser_help(0);
    platform::cells() = term().presented;
    // 46 characters wide inside, centred: columns 17 to 64, rows 8 to 17.
    EXPECT_EQ(char_at(17, 8), 218);
    EXPECT_EQ(char_at(64, 17), 217);
    EXPECT_EQ(text_at(38, 8, 6), " Help ");
    EXPECT_EQ(text_at(18, 9, 46), std::string(46, ' '));
    EXPECT_EQ(text_at(18, 10, 46), "  With your mouse or arrow key choose a file  ");
    EXPECT_EQ(text_at(18, 14, 46), "  pretty helpful eh?                          ");
    EXPECT_EQ(text_at(38, 16, 6), "  OK  ");
    EXPECT_EQ(attr_at(10, 10), platform::attribute(7, 1)) << "outside the box nothing changed";
    platform::cells() = before_;
}

TEST(ChosenPathTest, AWholePathFits) {
    EXPECT_TRUE(chosen_path_fits(std::string(4096, 'p')));
}

class ChosenPathBoxTest : public HeadlessTest {};

TEST_F(ChosenPathBoxTest, ALongerPathShowsABox) {
    screen::prepare_display();
    term().push_char('x', 500);
    // The slash makes 4,097 characters, one more than the longest path accepted above. The key is
    // queued beforehand because the box waits for one.
    EXPECT_FALSE(chosen_path_fits("/" + std::string(4096, 'p')));
    platform::cells() = term().presented;
    EXPECT_TRUE(contains(row_text(11), "The chosen path is too long!")) << dump();
    EXPECT_TRUE(contains(row_text(12), "At most 4,096 characters can be used."));
}

}  // namespace
