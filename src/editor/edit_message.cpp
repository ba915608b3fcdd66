/*
 * Runs one editing session on the shared editor state, from clearing the screen to freeing the
 * lines. Keys, clicks and pastes are handled one at a time until s.quit is set; then the save
 * dialog either ends the session or sends the user back to the text. The result is s.saved.
 */
#include "editor/edit_message.hpp"

#include <new>
#include <string>

#include "codec/text_codec.hpp"
#include "editor/editor_keys.hpp"
#include "editor/editor_screen.hpp"
#include "editor/editor_state.hpp"
#include "editor/file_names.hpp"
#include "editor/line_operations.hpp"
#include "editor/message_file.hpp"
#include "editor/save_message.hpp"
#include "platform/allocation.hpp"
#include "platform/cells.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"

namespace editor {
namespace {

// The low four bits are the foreground and the rest the background: 0x1E clears to 14 on 1.
void clear_in(std::uint8_t attribute) {
    screen::fill_area(1, 1, 80, 25, attribute & 0x0F, attribute >> 4, ' ');
    screen::move_cursor(1, 1);
}

// The name field starts with the file's own name when that can be typed.
codec::PathText typed_start(const FileName& file_name) {
    std::string cells;
    const std::size_t lacking = codec::decode_line(
        file_name.view(),
        codec::is_utf8(file_name) ? codec::TextEncoding::utf8 : codec::TextEncoding::cp437,
        cells);
    // A name with replaced or cut characters would name another file, so the field starts empty
    // instead.
    if (lacking > 0 || cells.size() > static_cast<std::size_t>(save_name_length)) return {};
    return cells;
}

// One key, with the redraw it asked for. Memory that runs out while the
// text grows leaves the text as it was.
void edit_one_key(EditorState& s) {
    place_cursor(s);
    const EditorInput input = read_editor_input();
    try {
        if (input.click)
            click_at(s, input.col, input.row);
        else if (input.paste)
            insert_text(s, input.text);
        else
            handle_key(s, input.key);
    } catch (const std::bad_alloc&) {
        screen::error_box("Memory Error", "There is not enough memory to add to the text.",
                          "Save it now to keep what you have written.");
    }
    // Outside the try, so a redraw also follows the error box.
    draw_requested(s);
}

SaveStep closing_dialog(EditorState& s, FileName& file_name, SaveDialog& dialog) {
    try {
        return save_message(s, file_name, dialog);
    } catch (const std::bad_alloc&) {
        screen::error_box("Memory Error", "There is not enough memory to save the text.", "");
        // Running out of memory counts as a wish to go on editing, so the session and its text
        // stay.
        return SaveStep::edit_again;
    }
}

}  // namespace

bool edit_message(FileName& file_name, bool new_message) {
    EditorState& s = editor_state();
    // Lives until the function returns, and so spans each key and save whose bad_alloc is caught
    // above.
    const platform::AllocationFailuresThrow ready_for_it;
    if (screen::colour_display()) {
        s.foreground = 14, s.background = 1;
    } else {
        s.foreground = 15, s.background = 0;
    }
    s.attribute = editor_attribute(s.foreground, s.background);
    clear_in(s.attribute);
    screen::normal_cursor();

    start_text(s);
    s.shown_name = title_name(shown_name(file_name));
    // A new message never tries to load, and starts in the default format, UTF-8 with LF line
    // ends.
    if (new_message || load_message_file(s, file_name)) {
        if (new_message) s.format = codec::TextFormat{};
        clear_in(s.attribute);
        s.redraw = redraw::all;
        draw_requested(s);
        // Made once, outside the loop, so each return to the dialog gets the same object.
        SaveDialog dialog{new_message, typed_start(file_name)};
        for (;;) {
            while (!s.quit)
                edit_one_key(s);
            if (closing_dialog(s, file_name, dialog) == SaveStep::done) break;
            // Left set, it would skip the key loop and bring the dialog straight back.
            s.quit = false;
            s.redraw = redraw::all;
            draw_requested(s);
        }
    } else {
        // The result is read from the state below, so a failed load has to clear it.
        s.saved = false;
    }
    clear_in(platform::attribute(15, 0));
    free_lines(s);
    screen::hide_cursor();
    return s.saved;
}

}  // namespace editor
