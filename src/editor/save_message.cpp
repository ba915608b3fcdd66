#include "editor/save_message.hpp"

#include <string>

#include "editor/file_names.hpp"
#include "editor/message_file.hpp"
#include "platform/file_content.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"

namespace editor {
namespace {

constexpr int prompt_col = 24, prompt_row = 22;
constexpr std::size_t box_line_room = 59;  // inside the message box's frame

void prepare_prompts() {
    screen::InputSettings& in = screen::input_settings();
    if (screen::colour_display()) {
        in.box_fg = 0;
        in.box_bg = 5;
        in.field_fg = 0;
        in.prompt_bg = 5;
    }
    in.right_button_cancels = true;
    in.exit_keys = {screen::key::enter, screen::key::esc, screen::key::mouse_left_button};
}

void report_write_failure(std::string_view path, const std::string& reason) {
    const std::string lead = "Could not save ";
    std::string name = shown_name(path);
    // The lead takes 15 of the 59 cells and leaves 44, so a name of 50 cells becomes "..." and its
    // last 41. The end is kept because it holds the file's own name.
    const std::size_t room = box_line_room - lead.size();
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    std::string why = reason + ".  Nothing was changed.";
    // The added sentence takes 23 cells, so a reason longer than 36 is shown without it, cut to
    // the box.
    if (why.size() > box_line_room) why = reason.substr(0, box_line_room);
    screen::error_box("File Error", lead + name, why);
}

bool left_with_esc() {
    const std::uint8_t last = screen::input_settings().last_key;
    return last == screen::key::esc || last == screen::key::mouse_right_button;
}

// Writes the text; on failure says why and asks for a name the next time.
SaveStep write_or_report(EditorState& s, std::string_view path, SaveDialog& dialog) {
    const platform::WriteOutcome outcome = write_message_file(s, path);
    if (outcome.written) return SaveStep::done;
    report_write_failure(path, outcome.reason);
    // Makes the next save_message skip the direct write, so the user can choose another place.
    dialog.ask_name = true;
    return SaveStep::edit_again;
}

}  // namespace

bool check_save_name(std::string_view path) {
    if (platform::name_taken(path)) {
        screen::input_settings().exit_keys = {screen::key::enter, screen::key::esc,
                                              screen::key::mouse_left_button};
        bool overwrite = false;
        // It overwrites: only its field (or a key) answers, not its text.
        screen::yes_no_prompt(prompt_col, prompt_row, "File already exists. Overwrite? ", 1,
                              overwrite, screen::QuestionText::inert);
        return overwrite;
    }
    return platform::can_create_file(path);
}

SaveStep save_message(EditorState& s, FileName& file_name, SaveDialog& dialog) {
    prepare_prompts();
    bool save = true;
    screen::yes_no_prompt(prompt_col, prompt_row, "Save and encrypt this message? ", 1, save);
    // Esc (or the right button) goes back to the text: one key never
    // throws the text away, nor writes over a file.
    if (left_with_esc()) return SaveStep::edit_again;
    if (!save) {
        if (s.changed) {
            bool discard = false;
            screen::yes_no_prompt(prompt_col, prompt_row, "Discard your changes? ", 1, discard,
                                  screen::QuestionText::inert);
            if (left_with_esc() || !discard) return SaveStep::edit_again;
        }
        s.saved = false;
        return SaveStep::done;
    }
    if (!dialog.ask_name) return write_or_report(s, file_name, dialog);

    screen::InputSettings& in = screen::input_settings();
    in.pad_char = 255;
    in.cursor_at_start = true;
    for (;;) {
        in.exit_keys = {screen::key::enter, screen::key::esc, screen::key::mouse_left_button};
        screen::input_line(prompt_col, prompt_row, save_name_field, " File to save as:    ", 1,
                           dialog.typed, save_name_length);
        if (left_with_esc()) return SaveStep::edit_again;
        // A name whose path would not fit a path (a character beyond ASCII
        // takes more than one byte) is refused like any name that cannot be
        // saved to.
        const std::string path = path_of_typed(dialog.typed);
        if (FileName::fits(path) && check_save_name(path)) {
            const SaveStep step = write_or_report(s, path, dialog);
            if (step == SaveStep::done) file_name = path;
            return step;
        }
        screen::error_box("Invalid FileName", "Your message must be named as a legal filename",
                          "before Velkor can save it to disk.");
    }
}

}  // namespace editor
