/*
 * Turns input into changes of the EditorState. read_editor_input waits for a key, a click or a
 * paste; handle_key types printable characters and passes control characters and scan codes to
 * command_key, whose table moves the cursor or calls the line operations. Little is drawn here:
 * commands mostly set redraw bits for draw_requested. Some leave the column out of bounds, so
 * place_cursor must run before the next key; it also refreshes the current_length that Tab, End
 * and Enter read.
 */
#include "editor/editor_keys.hpp"

#include "editor/editor_screen.hpp"
#include "editor/line_operations.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"

namespace editor {
namespace {

// The codes of the command table, as the PC gives them: a control character,
// or the scan code of an extended key (up is 72 here; screen::key numbers
// read_key's codes, where up is 128 + 72 = 200).
namespace pc_code {
// Both groups are case labels of one switch in command_key, so a value may stand only once.
constexpr std::uint8_t ctrl_c = 3, ctrl_d = 4, ctrl_e = 5, ctrl_g = 7, backspace = 8, tab = 9,
                       enter = 13, ctrl_o = 15, ctrl_r = 18, ctrl_s = 19, ctrl_v = 22,
                       ctrl_x = 24, esc = 27, ctrl_backspace = 127;
constexpr std::uint8_t alt_f = 33, alt_k = 37, alt_b = 48, f1 = 59, home = 71,
                       up = 72, page_up = 73, left = 75, right = 77, end = 79, down = 80,
                       page_down = 81, ins = 82, del = 83, ctrl_end = 117, ctrl_page_down = 118,
                       ctrl_home = 119, ctrl_page_up = 132;
}  // namespace pc_code

void next_tab_stop(EditorState& s) {
    const int last = max_column(s.current_length);
    int column = s.cursor_column;
    if (column >= last) return;
    // Steps at least once, so a cursor already on a stop moves on: 9 goes to 17. From 113 the next
    // stop would be 121, so on a line of up to 119 characters it ends at 120.
    do {
        ++column;
    } while (column < last && !is_tab_stop(column));
    s.cursor_column = column;
}

void previous_tab_stop(EditorState& s) {
    int column = s.cursor_column;
    if (column <= 1) return;
    do {
        --column;
    } while (column > 1 && !is_tab_stop(column));
    s.cursor_column = column;
}

void backspace(EditorState& s) {
    if (s.cursor_column == 1) {
        join_with_previous(s);
        return;
    }
    // At column 5 this steps to 4 and deletes the character there; when that column holds no
    // character, only the cursor moves.
    --s.cursor_column;
    delete_character(s);
    place_cursor(s);
}

void enter(EditorState& s) {
    if (s.insert_mode) {
        if (s.cursor_column == s.current_length) ++s.cursor_column;
        split_line(s);
        return;
    }
    // set_cursor clamps the line, so on the last line this goes back to column 1 of the same line
    // and adds none.
    set_cursor(s, s.cursor_line + 1, 1);
    s.redraw |= redraw::text;
}

void change_colours(EditorState& s, int foreground, int background) {
    s.foreground = foreground;
    s.background = background;
    s.attribute = editor_attribute(foreground, background);
    s.redraw |= redraw::all;
}

}  // namespace

std::uint8_t editor_attribute(int foreground, int background) {
    // 14 on 1 gives 14 + 16 = 30, the 0x1E a new state starts with. The mask keeps bit 7 clear.
    return static_cast<std::uint8_t>((foreground + 16 * background) & 127);
}

EditorInput read_editor_input() {
    using codec::MouseAction;
    using Kind = codec::InputEvent::Kind;
    for (;;) {
        auto event = platform::next_event();
        if (!event) continue;
        if (event->kind == Kind::key) return {event->key};
        // A character the screen cannot show is refused with a notice that
        // names it, and so is a paste that holds one (nothing of it goes in).
        if (event->kind == Kind::unshowable || (event->kind == Kind::paste && event->character != 0)) {
            screen::character_refused_box(event->character, event->kind == Kind::paste);
            continue;
        }
        if (event->kind == Kind::paste) {
            EditorInput pasted;
            pasted.paste = true;
            pasted.text = std::move(event->text);
            return pasted;
        }
        // A double click places the cursor as a single press does; other actions fall through and
        // the loop takes the next event.
        const bool press = event->action == MouseAction::left_press ||
                           event->action == MouseAction::double_click;
        if (press && platform::mouse_present()) return {{}, true, event->col, event->row};
    }
}

void click_at(EditorState& s, int col, int row) {
    if (row < first_text_row || row >= first_text_row + text_rows) return;
    if (col < 1 || col >= platform::screen_columns) return;  // column 80 stays blank
    const int line = s.top_line + row - first_text_row;
    if (line > s.line_count) return;
    set_cursor(s, line, s.left_column + col - 1);
}

void handle_key(EditorState& s, codec::PcKey key) {
    // No character means an extended key, known by its scan code; with both zero there is nothing
    // to do.
    if (key.ch == 0) {
        if (key.scan != 0) command_key(s, key.scan);
        return;
    }
    if (key.ch < 32 || key.ch == 127) {
        command_key(s, key.ch);
        return;
    }
    insert_character(s, key.ch);
}

void command_key(EditorState& s, std::uint8_t c) {
    switch (c) {
        case pc_code::alt_b:
            // Wraps from 7 to 0: only eight backgrounds fit below bit 7 of the attribute, while
            // the foreground has sixteen values.
            change_colours(s, s.foreground, (s.background + 1) % 8);
            break;
        case pc_code::alt_f:
            change_colours(s, (s.foreground + 1) % 16, s.background);
            break;
        case pc_code::alt_k:
            break;
        case pc_code::tab:
            next_tab_stop(s);
            break;
        case pc_code::ctrl_o:  // and Shift-Tab, whose scan code is 15 too
            previous_tab_stop(s);
            break;
        case pc_code::f1:
            editor_help();
            break;
        case pc_code::home:
            s.cursor_column = left_margin;
            break;
        case pc_code::end:
            // Just behind the last character, where typing appends.
            s.cursor_column = s.current_length + 1;
            break;
        case pc_code::ctrl_home:
            blank_to_cursor(s);
            break;
        case pc_code::ctrl_end:
            delete_to_end(s);
            break;
        case pc_code::right:
        case pc_code::ctrl_d:
            // No check here: place_cursor brings a step past max_column back.
            ++s.cursor_column;
            break;
        case pc_code::left:
        case pc_code::ctrl_s:
            if (s.cursor_column > 1) --s.cursor_column;
            break;
        case pc_code::up:
        case pc_code::ctrl_e:
            if (s.cursor_line > 1) set_cursor(s, s.cursor_line - 1, s.cursor_column);
            break;
        case pc_code::down:
        case pc_code::ctrl_x:
            if (s.cursor_line < s.line_count) set_cursor(s, s.cursor_line + 1, s.cursor_column);
            break;
        case pc_code::del:
        case pc_code::ctrl_g:
            delete_character(s);
            break;
        case pc_code::backspace:
            backspace(s);
            break;
        case pc_code::ctrl_backspace:
            delete_word(s);
            break;
        case pc_code::enter:
            enter(s);
            break;
        case pc_code::page_up:
        case pc_code::ctrl_r:
            page_up(s);
            break;
        case pc_code::page_down:
        case pc_code::ctrl_c:
            page_down(s);
            break;
        case pc_code::ctrl_page_up:
            first_line(s);
            break;
        case pc_code::ctrl_page_down:
            last_line(s);
            break;
        case pc_code::ins:
        case pc_code::ctrl_v:
            s.insert_mode = !s.insert_mode;
            // The title line carries the Ins or Ovr indicator.
            s.redraw |= redraw::title;
            break;
        case pc_code::esc:
            s.quit = true;
            break;
        default:
            break;
    }
}

}  // namespace editor
