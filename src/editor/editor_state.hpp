#pragma once
// The editor's text and its state during one editing run.
//
// The text is a list of lines of any length (CP437 cells): nothing the user
// types or pastes is cut off. The list always ends with a spare line that
// holds no text: it stays empty, is not counted, shows as the blank rows
// below the text and is never written to a file. A text of n lines
// therefore has n + 1 entries.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>

#include "codec/fixed_text.hpp"
#include "codec/text_codec.hpp"

namespace editor {

// The cursor may stand past the end of a line up to this column (typing
// there pads the line with blanks); on a longer line, up to just behind
// its last character.
constexpr int free_columns = 120;
constexpr int left_margin = 1;
constexpr int right_margin = 76;
// Rows 3 to 25 show the text.
constexpr int first_text_row = 3;
constexpr int text_rows = 23;

using LineText = std::string;
using Lines = std::list<LineText>;
using LineNode = Lines::iterator;

// What the screen must show again after an operation: a set of these bits.
namespace redraw {
constexpr unsigned line = 1;   // the cursor's row
constexpr unsigned title = 2;  // the title line and the ruler
constexpr unsigned text = 4;   // every text row
constexpr unsigned all = title | text;
}  // namespace redraw

struct EditorState {
    Lines lines;          // line 1 first; the spare line last
    LineNode current;     // the cursor's line
    int line_count = 1;   // lines of text, the spare one not counted
    int cursor_line = 1;  // 1-based, the line of `current`
    int cursor_column = 1;   // 1..max_column (one more for a moment before the next key)
    int current_length = 0;  // the cursor line's length when the cursor was placed
    int top_line = 1;        // the line on row 3
    int left_column = 1;     // the text column in screen column 1: 1, 11, 21, ...
    bool insert_mode = true;
    bool quit = false;
    bool saved = false;
    bool changed = false;    // the text differs from what was loaded (or is new)
    // What the word wrap knows of one line: columns 1 to blank_free_to of
    // blank_free_line hold no blank. Typing keeps it; every other change to
    // the text forgets it (blank_free_to 0). On a line that is one long
    // word, the wrap then looks at no column again for each key.
    LineNode blank_free_line{};
    int blank_free_to = 0;
    int foreground = 14;
    int background = 1;
    std::uint8_t attribute = 0x1E;
    unsigned redraw = 0;  // redraw:: bits still to be drawn

    // How the text came from its file and goes back to it.
    codec::TextFormat format;
    // The file name as the title line shows it (CP437 cells, a long one
    // shortened at its front).
    codec::FixedText<80> shown_name;

    [[nodiscard]] LineNode first_line() { return lines.begin(); }
    [[nodiscard]] LineNode spare_line() { return std::prev(lines.end()); }
};

// The one state of the editor. Only the insert mode carries over from one
// use of the editor to the next.
EditorState& editor_state();

// Empties the text to one empty line and resets the cursor, the view and
// the flags; the insert mode stays.
void start_text(EditorState& s);

// The tab stops: columns 1, 9, 17, ... (every column that leaves 1 when
// divided by 8).
[[nodiscard]] constexpr bool is_tab_stop(int column) {
    return column % 8 == 1;
}

// The furthest column the cursor may stand on in a line of this length.
[[nodiscard]] constexpr int max_column(int length) {
    return length + 1 > free_columns ? length + 1 : free_columns;
}

// The node of a line of the text (1..line_count, or line_count + 1 for the
// spare line), found by stepping from the cursor's line.
LineNode node_of_line(EditorState& s, int line);

// Puts the cursor on a line (the current node follows) and a column, as
// every cursor key does, and as a click on the screen can: line and column
// are taken as given and clamped by place_cursor before the next key.
void set_cursor(EditorState& s, int line, int column);

// Frees every line (the spare one too).
void free_lines(EditorState& s);

}  // namespace editor
