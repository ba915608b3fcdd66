// The file chooser dialog: it runs until a file is chosen or it is
// cancelled, and does what its controls ask (fill the lists, change the
// directory or the mask, choose).

#include "screen/file_chooser.hpp"

#include <algorithm>

#include "codec/text.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/file_chooser_dialog.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"

namespace screen {

namespace chooser {
namespace {

// Shows another directory; false (nothing changed) when it cannot be read.
bool go_to(Chooser& ch, std::string_view where) {
    // Both tests come before ch is touched, so a refused directory leaves the old lists standing.
    // The resolved path is kept because enter_directory takes the last part of ch.dir as the
    // directory's name.
    const std::string real = platform::real_path(where);
    if (real.empty() || !platform::can_read_directory(real)) return false;
    ch.dir = real;
    fill_lists(ch);
    return true;
}

}  // namespace

void refuse() {
    platform::beep(500, 50);
}

void fill_lists(Chooser& ch) {
    draw(ch);
    show_message("Reading files...");
    // One read serves both lists, so they agree with each other. A failed read counts as an empty
    // directory.
    const std::vector<platform::DirEntry> entries =
        platform::read_directory(ch.dir).value_or(std::vector<platform::DirEntry>{});
    std::vector<std::string> files = file_entries_of(entries, ch.mask, ch.attribute);
    std::vector<std::string> subdirs = directory_entries_of(entries, ch.attribute);
    show_message("Sorting files...");
    sort_by_name(files);
    sort_by_name(subdirs);
    std::vector<std::string> dirs;
    dirs.reserve(subdirs.size() + 1);
    // Added after the sorting so that it stands first whatever the names are; the root has no
    // parent to offer.
    if (ch.dir != "/") dirs.emplace_back("..");
    for (std::string& d : subdirs)
        dirs.push_back(std::move(d));
    // A new ListState also starts its highlight afresh, so a caller that wants another entry
    // highlighted must move it after this call.
    ch.files = ListState{std::move(files)};
    ch.dirs = ListState{std::move(dirs)};
    // A name clicked in the list that is gone goes with it.
    if (name_is_picked(ch)) set_name(ch, ch.mask);
    // Cleared only now, because the test above compares the name box with it.
    ch.picked_name.clear();
    show_message("");
}

void keep_cursor_in_view(Chooser& ch) {
    const auto width = static_cast<std::size_t>(name_width);
    if (ch.name_cursor < ch.name_scroll) ch.name_scroll = ch.name_cursor;
    // With a width of 36, a cursor at 40 and no scroll, the scroll becomes 5: positions 5 to 40
    // show, the cursor in the last column.
    if (ch.name_cursor >= ch.name_scroll + width) ch.name_scroll = ch.name_cursor - width + 1;
}

void set_name(Chooser& ch, std::string_view text) {
    ch.name = text;
    ch.name_selected = has_wildcards(text);
    ch.name_cursor = ch.name.size();
    ch.name_scroll = 0;
    keep_cursor_in_view(ch);
}

void enter_directory(Chooser& ch, std::string_view entry) {
    // Taken before go_to replaces ch.dir: "/home/me" gives "me", to be looked up in the parent's
    // list.
    const std::string came_from = ch.dir.substr(ch.dir.rfind('/') + 1);
    const bool up = entry == "..";
    if (!go_to(ch, join(ch.dir, without_marker(entry)))) {
        refuse();
        return;
    }
    if (up) {
        const auto& d = ch.dirs.entries;
        const auto it = std::find(d.begin(), d.end(), came_from);
        // List items count from 1, hence the + 1. A name that is not listed leaves the highlight
        // where fill_lists put it.
        if (it != d.end()) ch.dirs.cursor.move_to(static_cast<int>(it - d.begin()) + 1);
    }
}

// A directory in front of the wildcards ("/home/me/*.asc") is shown as well.
void apply_mask(Chooser& ch) {
    // A copy, since set_name below overwrites the name box.
    const std::string text(ch.name.view());
    const std::size_t slash = text.rfind('/');
    // A blank separates patterns, so a text with one is taken whole as the mask, even if it holds
    // a slash.
    if (slash != std::string::npos && text.find(' ') == std::string::npos) {
        const std::string where = slash == 0 ? "/" : text.substr(0, slash);
        const std::string pattern = text.substr(slash + 1);
        if (!platform::is_directory(where) || !has_wildcards(pattern)) {
            refuse();
            return;
        }
        // Set before go_to, which fills the file list by ch.mask.
        ch.mask = pattern;
        set_name(ch, pattern);
        if (!go_to(ch, where)) refuse();
        return;
    }
    ch.mask = text;
    fill_lists(ch);
}

bool name_is_picked(const Chooser& ch) {
    // Without the empty test, an empty name box would match a cleared picked_name.
    return !ch.picked_name.empty() && ch.name.view() == ch.picked_name;
}

std::optional<codec::PathText> press_ok(Chooser& ch) {
    // Comes first because the box holds only the name, while picked_path also knows the directory
    // it was clicked in.
    if (name_is_picked(ch)) return codec::PathText(ch.picked_path);
    const std::string_view typed = ch.name.view();
    // A blank box or one with wildcards names no file, so OK falls through to the highlighted list
    // entry.
    if (!codec::trimmed(typed).empty() && !has_wildcards(typed)) {
        if (platform::is_directory(typed)) {
            // A directory is shown, not returned.
            if (!go_to(ch, typed)) refuse();
            set_name(ch, ch.mask);
            return std::nullopt;
        }
        return codec::PathText(typed);
    }
    // Must precede the lookup below: entry() checks no range, and an empty list has no item to
    // give.
    if (ch.files.entries.empty()) {
        refuse();
        return std::nullopt;
    }
    const std::string& entry = ch.files.entry(ch.files.cursor.current);
    if (entry.back() == '/') {
        enter_directory(ch, entry);
        return std::nullopt;
    }
    const std::string path = join(ch.dir, entry);
    // Checked before the PathText is built; a path that is too long keeps the dialog open.
    if (!codec::PathText::fits(path)) {
        error_box("", "The path of this file is too long!", "");
        return std::nullopt;
    }
    return codec::PathText(path);
}

}  // namespace chooser

codec::PathText file_chooser(std::string_view start_dir, std::string_view mask, int attribute,
                            std::string_view title) {
    using namespace chooser;
    // Copies of the cells and the cursor, put back after the loop however the dialog ends.
    const platform::CellGrid under = platform::cells_view();
    const platform::CursorState cursor_before = platform::cursor();

    Chooser ch;
    ch.dir = starting_directory(start_dir);
    ch.mask = codec::trimmed(mask).empty() ? std::string("*.*") : std::string(mask);
    ch.attribute = attribute;
    ch.title = title;
    // The name box is set before fill_lists, which already draws the dialog.
    set_name(ch, mask);
    fill_lists(ch);

    std::optional<codec::PathText> result;
    Outcome outcome = Outcome::stay;
    forget_last_click();
    while (outcome == Outcome::stay) {
        draw(ch);
        const std::uint8_t k = read_pointer_key();
        if (const MouseReport* m = pointer_event()) {
            const MouseReport at = *m;  // the help box reads keys of its own
            outcome = handle_pointer(ch, at, result);
        } else {
            outcome = handle_key(ch, k, extended_key(), result);
        }
    }

    platform::cells() = under;
    platform::cursor() = cursor_before;
    // The result is read only for chosen, so a handler must fill it before returning that outcome.
    return outcome == Outcome::chosen ? *result : codec::PathText();
}

}  // namespace screen
