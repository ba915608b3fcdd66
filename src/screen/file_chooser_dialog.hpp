#pragma once
// Inside the file chooser: its layout, its state while it runs, and what
// its three parts (the path and mask logic, the drawing, the input) offer
// each other. Only the chooser's own files include this.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/fixed_text.hpp"
#include "platform/files.hpp"
#include "screen/keys.hpp"
#include "screen/list_cursor.hpp"

namespace screen::chooser {

// The window and its colours (attribute bytes, foreground + 16 x background).
constexpr int win_x1 = 18, win_y1 = 3, win_x2 = 63, win_y2 = 22;
constexpr std::uint8_t window_colour = 0x70, title_colour = 0x71;
// The control colours. Labels: of a control without and with the focus, and
// the directory line. Buttons: the text, the hot key letter, the focused
// button. Lists: the entries, the highlighted entry with and without the
// focus, the scroll bar. Name box: without and with the focus. The message
// line.
constexpr std::uint8_t label_colour = 0x70, label_focus_colour = 0x71, path_colour = 0x78;
constexpr std::uint8_t button_colour = 0x17, button_hot_colour = 0x1a, button_focus_colour = 0x1f;
constexpr std::uint8_t list_colour = 0x17, list_current_focus_colour = 0x3f,
                       list_current_colour = 0x1f, list_bar_colour = 0x7f;
constexpr std::uint8_t input_colour = 0x17, input_focus_colour = 0x1f;
// The name box's text while it is selected (the first character typed
// replaces it): as a highlighted list entry.
constexpr std::uint8_t input_selected_colour = 0x3f;
constexpr std::uint8_t message_colour = 0x74;

// The inside layout.
constexpr int name_label_col = 20, name_col = 26, name_row = 5, name_width = 36;
constexpr int label_row = 7, list_top = 8, list_rows = 10;
constexpr int path_row = 18, message_row = 19, button_row = 20;
constexpr int inside_x1 = 20, inside_x2 = 61;

struct ListGeometry {
    int col;
    int width;
    int bar_col;
    std::string_view label;
};
constexpr ListGeometry files_geometry{20, 22, 42, "Files:"};
constexpr ListGeometry dirs_geometry{45, 16, 61, "Directories:"};

struct Button {
    int col;
    std::string_view text;
    std::size_t hot;  // the position of the hot key letter in the text
};
constexpr std::array<Button, 3> buttons{
    {{23, "   OK   ", 3}, {37, " Cancel ", 1}, {51, "  Help  ", 2}}};

constexpr std::string_view no_files = "No Files";

enum class Focus : int { name, files, dirs, ok, cancel, help };
constexpr int focus_count = 6;

// One of the two lists: its entries and where the highlight stands.
struct ListState {
    std::vector<std::string> entries;
    ListCursor cursor = ListCursor::make(0, list_rows);

    ListState() = default;
    explicit ListState(std::vector<std::string> e)
        : entries(std::move(e)), cursor(ListCursor::make(count(), list_rows)) {}

    [[nodiscard]] int count() const { return static_cast<int>(entries.size()); }
    // The entry of an item (1-based).
    [[nodiscard]] const std::string& entry(int item) const {
        return entries[static_cast<std::size_t>(item - 1)];
    }
};

struct Chooser {
    std::string dir;   // absolute, without links, "." or ".."
    std::string mask;  // the mask the file list was filled with
    int attribute = 0;
    std::string_view title;
    codec::PathText name;  // the name box
    std::size_t name_cursor = 0;
    std::size_t name_scroll = 0;
    // The mask the dialog put into the name box is selected: the first
    // character typed replaces it; a cursor key keeps it and ends the
    // selection.
    bool name_selected = false;
    ListState files;
    ListState dirs;
    Focus focus = Focus::name;
    // A click on a file puts its name into the name box; while the box
    // holds that name, OK takes the file of the directory it was clicked in.
    std::string picked_name;
    std::string picked_path;
    int hover_button = -1;  // the button under the pointer, drawn as focused; -1: none
};

// --- The path and mask logic (file_chooser_paths.cpp) ---------------------

bool has_wildcards(std::string_view text);
std::string join(std::string_view dir, std::string_view name);
// An entry of the file list without the "/" that marks a directory.
std::string_view without_marker(std::string_view entry);
// The two lists' entries for a directory's entries, each sorted by name
// (without ".." in front of the directories).
std::vector<std::string> file_entries_of(const std::vector<platform::DirEntry>& entries,
                                         std::string_view mask, int attribute);
std::vector<std::string> directory_entries_of(const std::vector<platform::DirEntry>& entries,
                                              int attribute);
void sort_by_name(std::vector<std::string>& list);
// Letters compared without regard to case.
char folded(char c);
// Where the dialog starts: the start directory when it can be shown, else
// the current one.
std::string starting_directory(std::string_view start_dir);

// --- The drawing (file_chooser_draw.cpp) ----------------------------------

void draw(const Chooser& ch);
// The message line, shown at once.
void show_message(std::string_view text);

// --- What the dialog does (file_chooser.cpp) -------------------------------

// Fills both lists for the directory shown.
void fill_lists(Chooser& ch);
// Sets the name box's text, its cursor at the end; a mask is selected.
void set_name(Chooser& ch, std::string_view text);
// Scrolls the name box so that its cursor stays inside it.
void keep_cursor_in_view(Chooser& ch);
// Shows a directory of the directory list (".." goes up, and highlights
// the directory it came from); a beep when it cannot be read.
void enter_directory(Chooser& ch, std::string_view entry);
// The name box holds wildcards: they become the mask.
void apply_mask(Chooser& ch);
// True while the name box holds the name a click on a file put there.
bool name_is_picked(const Chooser& ch);
// OK: the chosen path, or nothing when the dialog stays open.
std::optional<codec::PathText> press_ok(Chooser& ch);
// A beep for what cannot be done.
void refuse();

// --- The input (file_chooser_input.cpp) -----------------------------------

enum class Outcome { stay, chosen, cancelled };
// Acts on one key; the chosen path goes into `result`.
Outcome handle_key(Chooser& ch, std::uint8_t k, bool extended,
                   std::optional<codec::PathText>& result);
// Acts on one mouse action.
Outcome handle_pointer(Chooser& ch, const MouseReport& m, std::optional<codec::PathText>& result);

}  // namespace screen::chooser
