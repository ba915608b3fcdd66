/*
 * Runs text_viewer on a headless terminal with scripted keys and mouse events, then checks the
 * picture it presented or the screen it left behind. Events have to be queued before the call,
 * since the viewer runs until one of them ends it. The fixture paints a known background and keeps
 * a copy of it; view() queues the closing Esc and then puts the last presented picture into the
 * platform's cells, which the helpers for text, characters and attributes read. ViewerText is also
 * tested without a terminal, against the codec's decoding of the same bytes.
 */
#include "screen/text_viewer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "codec/text_codec.hpp"
#include "platform/console.hpp"
#include "screen/cursor.hpp"
#include "screen/keys.hpp"
#include "screen/prepare_display.hpp"
#include "screen/primitives.hpp"
#include "screen/viewer_text.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace screen;
using velkor_test::HeadlessTest;
using velkor_test::TempDir;
using velkor_test::contains;

// "line 1" to "line n", each ended by CR LF.
std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// The viewer's text area is columns 2 to 79 and rows 2 to 23, so 78 cells by 22 lines. The
// expected scroll positions below follow from these two sizes.
class TextViewerTest : public HeadlessTest {
  protected:
    // Tests that view more than one file call this again between views, because view() leaves the
    // viewer's picture in the cells. The dots make every cell the viewer touches visible, and the
    // odd cursor position shows whether it is put back. The copy in before_ is taken last so that
    // it holds the dots.
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        prepare_display();
        fill_area(1, 1, 80, 25, 7, 4, '.');
        move_cursor(7, 8);
        normal_cursor();
        before_ = platform::cells_view();
    }
    void press(std::uint8_t extended_code, std::int64_t delay_ms = 0) {
        term().push(codec::InputEvent::from_key(pc_key_for_extended(extended_code)), delay_ms);
    }
    // A move without a button comes first, so the press is a new one at this very cell and not the
    // end of a drag from elsewhere.
    void click(int col, int row) {
        term().push_mouse(col, row);
        term().push_mouse(col, row, true);
        term().push_mouse(col, row, false);
    }
    // Views the file; the scripted keys run first, then the screen is
    // captured while the viewer waits for the Esc that ends it.
    void view(const std::string& path) {
        // Queued after whatever the test has scripted; the delay lets the viewer handle those
        // events and present their result before the Esc arrives.
        term().push_char(key::esc, 1000);
        text_viewer(path);
        after_ = platform::cells_view();
        // The viewer has closed by now and its window is gone from the cells; the presented
        // picture still shows it, so it is copied back for text_at and the other readers.
        platform::cells() = term().presented;
    }
    std::string view_row(int row) { return text_at(2, row, 78); }
    // Fills up to the full width of the text area, so a comparison also proves that nothing is
    // left over to the right of the text.
    static std::string padded(std::string s) {
        s.resize(78, ' ');
        return s;
    }
    // Shows the first message box line of the screen presented last.
    std::string box_line() { return text_at(11, 11, 59); }

    TempDir dir;
    // The screen as SetUp left it, which must be back once the viewer or a message box has closed.
    platform::CellGrid before_{};
    platform::CellGrid after_{};
};

// Files of any size that fit in memory are shown; a file that cannot be
// shown says why.
TEST_F(TextViewerTest, FilesThatCannotBeShownSayWhy) {
    // A plain blocking open of a pipe for reading waits for a writer, and there is none here, so
    // the pipe has to be turned down without such an open.
    const std::string fifo = dir / "pipe";
    ::mkfifo(fifo.c_str(), 0600);
    dir.make_dir("sub");
    // Sparse: their size without the disk space.
    const auto sparse = [&](const char* name, std::int64_t size) {
        // The file is written empty and then stretched; truncate leaves a hole that reads as
        // zeros.
        const std::string path = dir.write(name, "");
        EXPECT_EQ(::truncate(path.c_str(), size), 0);
        return path;
    };
    struct Case {
        std::string path;
        ViewerFit fit;
        std::string why;  // the box's second line
    };
    // The sizes go from nothing to 3,000,000 bytes for files that fit, and the first size refused
    // is 2^31, or 2,147,483,648 bytes. For these rows the reason stays empty and is not compared.
    const std::vector<Case> cases = {
        {dir.write("small", std::string(19999, 'x')), ViewerFit::fits, ""},
        {dir.write("empty", ""), ViewerFit::fits, ""},
        {dir.write("limit", std::string(20000, 'x')), ViewerFit::fits, ""},
        {dir.write("large", std::string(3000000, 'x')), ViewerFit::fits, ""},
        {sparse("two-gigabytes", std::int64_t{1} << 31), ViewerFit::too_large, ""},
        {sparse("a-terabyte", std::int64_t{1} << 40), ViewerFit::too_large, ""},
        {dir / "missing", ViewerFit::not_opened, "No such file or directory."},
        {dir / "sub", ViewerFit::not_opened, "Is a directory."},
        {fifo, ViewerFit::not_opened, "Not a regular file."},
    };
    for (const Case& c : cases) {
        const bool box = c.fit == ViewerFit::not_opened;
        // The message box waits for a key, so one is queued only where a box is expected. The
        // check of scripted_left() below then proves that the box took it.
        if (box) term().push_char('x', 100);
        EXPECT_EQ(file_fits_viewer(c.path), c.fit) << c.path;
        if (box) {
            // The box has closed when file_fits_viewer returns; the presented picture still has
            // it. Its text is 59 cells wide: 17 blanks, 25 characters, 17 blanks.
            platform::cells() = term().presented;
            EXPECT_EQ(box_line(),
                      std::string(17, ' ') + "File could not be opened!" + std::string(17, ' '))
                << c.path;
            EXPECT_TRUE(contains(text_at(11, 12, 59), c.why)) << c.path;
        }
        EXPECT_EQ(term().scripted_left(), 0u) << c.path;
        // Takes the box's picture out of the cells again, so the next case starts from the dots.
        platform::cells() = before_;
    }
}

TEST_F(TextViewerTest, AFileThatIsTooLargeIsRefusedAndNothingShown) {
    const std::string big = dir.write("big", "");
    ASSERT_EQ(::truncate(big.c_str(), std::int64_t{3} << 30), 0);
    term().push_char('x', 100);
    text_viewer(big);
    // Copied before the next statement overwrites the cells with the presented picture; otherwise
    // the comparison with before_ would look at the box and not at the restored screen.
    const platform::CellGrid after = platform::cells_view();
    platform::cells() = term().presented;
    EXPECT_TRUE(contains(box_line(), "File too large to load!")) << dump();
    EXPECT_TRUE(contains(text_at(11, 12, 59), "The viewer shows files of up to 2 GB that fit"));
    EXPECT_EQ(char_at(1, 1), '.') << "no viewer window under the box";
    EXPECT_EQ(after, before_);
}

TEST_F(TextViewerTest, WindowTitleColoursAndBars) {
    view(dir.write("short.txt", "first line\r\nsecond\r\n"));
    EXPECT_EQ(char_at(1, 1), 218);
    EXPECT_EQ(char_at(1, 24), 192);
    EXPECT_EQ(char_at(1, 12), 179);
    EXPECT_EQ(text_at(33, 1, 15), "  V E L K O R  ");
    EXPECT_EQ(attr_at(33, 1), 0x1F);
    EXPECT_EQ(attr_at(1, 1), 0x17);
    EXPECT_EQ(view_row(2), padded("first line"));
    EXPECT_EQ(view_row(3), padded("second"));
    EXPECT_EQ(view_row(4), padded(""));
    EXPECT_TRUE(area_has_attr(2, 2, 79, 23, 0x1E));
    // The bars in the border colour: arrows at the ends, the thumb at the start.
    EXPECT_EQ(char_at(80, 2), 30);
    EXPECT_EQ(char_at(80, 3), 178);
    EXPECT_EQ(char_at(80, 4), 176);
    EXPECT_EQ(char_at(80, 23), 31);
    EXPECT_EQ(char_at(2, 24), 17);
    EXPECT_EQ(char_at(3, 24), 178);
    EXPECT_EQ(char_at(79, 24), 16);
    EXPECT_TRUE(area_has_attr(80, 2, 80, 23, 0x17));
    EXPECT_TRUE(area_has_attr(2, 24, 79, 24, 0x17));
    // Row 25 is not the viewer's.
    EXPECT_EQ(text_at(1, 25, 80), std::string(80, '.'));
    EXPECT_EQ(term().presented_cursor.shape, platform::CursorShape::hidden);
}

TEST_F(TextViewerTest, MonochromeColours) {
    term().set_colour(false);
    // SetUp has already prepared the display in colour, so it is prepared again after the switch.
    prepare_display();
    view(dir.write("short.txt", "text\r\n"));
    EXPECT_EQ(attr_at(1, 1), 0x08);
    EXPECT_EQ(attr_at(33, 1), 0x0F);
    EXPECT_EQ(attr_at(2, 2), 0x07);
    EXPECT_EQ(attr_at(80, 2), 0x08);
}

TEST_F(TextViewerTest, LinesAreShownWholeAndCtrlZEndsTheFile) {
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s.push_back(static_cast<char>('0' + i % 10));
        return s;
    }();
    // The four lines end in LF, a lone CR, CR LF and Ctrl-Z. The literal is split after \x1a
    // because the "a" and "f" of "after" are hex digits and would be read into the escape.
    const std::string path = dir.write("cut.txt", "short\n" + hundred +
                                                      "\rCR only\r\n\x01\x07\t\x1b\xb3 end\x1a"
                                                      "after\r\n");
    press(key::end);
    view(path);
    // Scrolled right as far as it goes: the line's last character stands in
    // the last column.
    EXPECT_EQ(text_at(79, 3, 1), hundred.substr(99, 1));
    // The longest line has 100 cells, so End scrolls by 100 - 78 = 22.
    EXPECT_EQ(view_row(3), hundred.substr(22, 78));
    EXPECT_EQ(view_row(2), padded(""));
    EXPECT_EQ(view_row(6), padded("")) << "nothing after the Ctrl-Z";
    // One step further right changes nothing; Home goes back to column 1.
    SetUp();
    press(key::end);
    press(key::right);
    view(path);
    EXPECT_EQ(view_row(3), hundred.substr(22, 78));
    SetUp();
    press(key::end);
    press(key::left);
    press(key::home);
    press(key::right);
    view(path);
    // Home returns to 0 and Right adds 1. Without the Home the view would start at 20 or more.
    EXPECT_EQ(view_row(3), hundred.substr(1, 78));
    EXPECT_EQ(view_row(4), padded("R only"));
    // Control characters stand in the cells as themselves, to be shown as
    // glyphs; a tab goes to the next multiple of 8.
    SetUp();
    view(path);
    // The two control characters fill cells 0 and 1, so the tab adds six blanks to reach cell 8.
    EXPECT_EQ(view_row(5), padded("\x01\x07      \x1b\xb3 end"));
}

// A line of 100,000 characters is shown to its end, however far it goes.
TEST_F(TextViewerTest, AVeryLongLineIsShownToItsEnd) {
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    const std::string path = dir.write("long.txt", "first\n" + line + "\xc3\xa9\nlast\n");
    press(key::end);
    view(path);
    // The two-byte character at the end is one cell, making 100,001. The last 78 start at 99,923:
    // 77 letters and that character.
    EXPECT_EQ(view_row(3), line.substr(100001 - 78) + "\x82");
    EXPECT_EQ(view_row(2), padded(""));
}

// The line index shows each line as the whole file decoded at once would
// (its encoding decided for the whole file, tabs expanded), and the
// longest line's cells; also where a character or a line end spans a
// block of eight bytes.
TEST(ViewerTextTest, LinesAreTheFileDecodedWhole) {
    // In the sixth text the three-byte character takes bytes 15 to 17 and so crosses the block
    // edge at 16; in the eleventh a two-byte one takes bytes 7 and 8.
    const std::vector<std::string> texts = {
        "",
        "one line",
        "a\nb\r\nc\rd\n\ne",
        "\r\n\r\n",
        "tabs\tin\t\tit\n\tlead\n",
        "Gr\xC3\xBC\xC3\x9F" "e 1234567\xE2\x82\xAC 5\n\xF0\x9F\x98\x80 x\n",
        "not UTF-8 \x81\xE1 12345678\xC9\xCD\n",
        "over-long \xC0\xA0 and a surrogate \xED\xA0\x80\n",
        "cut at the end \xC3",
        "before\x1a after",
        std::string(7, 'x') + "\xC3\xA9" + std::string(7, 'y') + "\r\n" + std::string(15, 'z'),
        std::string(300, 'w') + "\t!",
    };
    for (const std::string& text : texts) {
        const codec::DecodedText whole = codec::decode_text(text);
        const screen::ViewerText viewer(text);
        // Stops the test on a mismatch, since the loop below asks the viewer for each line by
        // number.
        ASSERT_EQ(viewer.line_count(), static_cast<int>(whole.lines.size())) << text;
        int longest = 0;
        for (std::size_t i = 0; i < whole.lines.size(); ++i) {
            const std::string cells = codec::expand_tabs(whole.lines[i]);
            longest = std::max(longest, static_cast<int>(cells.size()));
            const int line = static_cast<int>(i) + 1;
            // Lines and columns count from 1. A width of 1000 is more than any line here has: the
            // longest is 300 cells, a tab to 304 and one more, 305.
            EXPECT_EQ(viewer.cells(line, 1, 1000), cells) << text << " line " << line;
            // A window inside the line: column 4 is index 3. The size is tested first because
            // substr throws when its start lies beyond the end.
            EXPECT_EQ(viewer.cells(line, 4, 5), cells.size() > 3 ? cells.substr(3, 5) : "")
                << text << " line " << line;
        }
        EXPECT_EQ(viewer.longest(), longest) << text;
    }
}

TEST_F(TextViewerTest, Utf8ShowsItsCharactersAndOtherFilesTheirBytes) {
    // "Grüße" and a euro sign, which code page 437 lacks; a tab.
    view(dir.write("utf8.txt", "Gr\xC3\xBC\xC3\x9F" "e\n5 \xE2\x82\xAC\n\tx\n"));
    EXPECT_EQ(view_row(2), padded("Gr\x81\xE1" "e"));
    EXPECT_EQ(view_row(3), padded("5 \xFE")) << "a mark where the character is missing";
    EXPECT_EQ(view_row(4), padded("        x"));

    // Not UTF-8 (a CP437 file): byte for byte, as the PC showed it.
    SetUp();
    view(dir.write("cp437.txt", "Gr\x81\xE1" "e \xC9\xCD\xBB\r\n"));
    EXPECT_EQ(view_row(2), padded("Gr\x81\xE1" "e \xC9\xCD\xBB"));

    // Tabs count as the columns they fill, to the end of the line.
    SetUp();
    press(key::end);
    view(dir.write("tabs.txt", std::string(10, '\t') + "abcdefgh\n"));
    // Ten tabs make 80 cells and the letters 8 more, so End scrolls by 88 - 78 = 10 and leaves 70
    // of the blanks.
    EXPECT_EQ(view_row(2), std::string(70, ' ') + "abcdefgh");
}

TEST_F(TextViewerTest, EveryKeyOfTheTable) {
    const std::string path = dir.write("hundred.txt", numbered_lines(100));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> keys;
        int top_line;  // the line shown in the top row
    };
    // With 100 lines and 22 rows the last top line is 100 - 22 + 1 = 79. PgDn moves by 22, giving
    // 1, 23, 45, 67; the next would reach 89 and stops at 79.
    const Case cases[] = {
        {"nothing", {}, 1},
        {"Down", {key::down}, 2},
        {"Down Down Up", {key::down, key::down, key::up}, 2},
        {"Up at the top", {key::up}, 1},
        {"PgDn", {key::pgdn}, 23},
        {"PgDn PgDn PgUp", {key::pgdn, key::pgdn, key::pgup}, 23},
        {"PgUp at the top", {key::pgup}, 1},
        {"Ctrl-PgDn", {key::ctrl_pgdn}, 79},
        {"Ctrl-PgDn Down", {key::ctrl_pgdn, key::down}, 79},
        {"PgDn x4 stops at the last window-full",
         {key::pgdn, key::pgdn, key::pgdn, key::pgdn, key::pgdn},
         79},
        {"Ctrl-PgDn Ctrl-PgUp", {key::ctrl_pgdn, key::ctrl_pgup}, 1},
        {"Left and Right do nothing on short lines", {key::right, key::end}, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        for (std::uint8_t k : c.keys)
            press(k);
        view(path);
        EXPECT_EQ(view_row(2), padded("line " + std::to_string(c.top_line))) << c.what;
        EXPECT_EQ(term().scripted_left(), 0u);
    }
    // F10 ends it as Esc does.
    SetUp();
    // No Esc is queued here, so F10 alone has to end the viewer.
    press(key::f10);
    text_viewer(path);
    EXPECT_EQ(platform::cells_view(), before_);
}

TEST_F(TextViewerTest, ScrollBarsAndWheelByMouse) {
    std::string text = numbered_lines(100);
    // This line is the 101st, which makes 80 the last top line. Its 82 cells are the longest, so
    // the text can scroll right by at most 82 - 78 = 4.
    text += "0123456789" + std::string(72, 'x') + "\r\n";
    const std::string path = dir.write("mouse.txt", text);
    struct Case {
        const char* what;
        // A function, because the events must be queued when the case's turn comes, after SetUp
        // and before view() adds the Esc.
        std::function<void()> mouse;
        int top_line;
        int left;
    };
    const std::vector<Case> cases = {
        {"the down arrow", [this] { click(80, 23); }, 2, 0},
        {"the down arrow twice, the up arrow",
         [this] {
             click(80, 23);
             click(80, 23);
             click(80, 2);
         },
         2, 0},
        {"the end of the track", [this] { click(80, 22); }, 80, 0},
        {"the middle of the track", [this] { click(80, 12); }, 38, 0},
        {"the right arrow", [this] { click(79, 24); }, 1, 1},
        {"the end of the horizontal track", [this] { click(78, 24); }, 1, 4},
        {"the wheel",
         [this] {
             term().push_mouse(40, 10, false, false, 1);
             term().push_mouse(40, 10, false, false, 1);
         },
         7, 0},
        {"the wheel up, not before the first line",
         [this] {
             term().push_mouse(40, 10, false, false, 1);
             term().push_mouse(40, 10, false, false, -1);
             term().push_mouse(40, 10, false, false, -1);
         },
         1, 0},
        {"the text, the frame, the title, the bars' corner: nothing",
         [this] {
             click(40, 10);
             click(1, 12);
             click(40, 1);
             click(80, 24);
             click(80, 1);
         },
         1, 0},
        {"the right button and a drag along a bar: nothing",
         [this] {
             // The drag begins with a press in column 79, on the text, and only then enters the
             // bar in column 80. A press that started outside the bar must not work it.
             term().push_mouse(40, 10, false, true);
             term().push_mouse(40, 10, false, false);
             term().push_mouse(79, 10, false, false, 0, 1000);
             term().push_mouse(79, 10, true);
             term().push_mouse(80, 10, true);
             term().push_mouse(80, 15, true);
             term().push_mouse(80, 15, false);
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        c.mouse();
        view(path);
        const std::string top = "line " + std::to_string(c.top_line);
        EXPECT_EQ(view_row(2), padded(top.substr(static_cast<std::size_t>(c.left)))) << c.what;
        // The horizontal thumb runs over columns 3 to 78, which is 75 steps for 4 columns of
        // scrolling: scrolled by 1 it stands at 3 + 75 / 4 = 21, by 4 at 78.
        EXPECT_EQ(char_at(3 + (c.left * 75) / 4, 24), 178) << c.what;
    }
}

TEST_F(TextViewerTest, AnEmptyFileShowsAnEmptyWindow) {
    view(dir.write("empty.txt", ""));
    for (int row = 2; row <= 23; ++row)
        EXPECT_EQ(view_row(row), padded(""));
}

TEST_F(TextViewerTest, TheScreenComesBackAndWaitingKeysAreDropped) {
    const std::string path = dir.write("a.txt", numbered_lines(3));
    // The Esc is queued ahead of the two other keys, so the viewer is already ending when they
    // come. None may be left over for whatever reads the keyboard next.
    term().push_char(key::esc, 500);
    term().push_char('q');  // typed while the viewer closes
    press(key::f1);
    text_viewer(path);
    EXPECT_EQ(platform::cells_view(), before_);
    EXPECT_EQ(platform::cursor().col, 7);
    EXPECT_EQ(platform::cursor().row, 8);
    EXPECT_EQ(platform::cursor().shape, platform::CursorShape::underline);
    EXPECT_EQ(term().scripted_left(), 0u);
}

}  // namespace
