/*
 * Gets a message into a file and hands that file's name to encryption_options. compose_message
 * asks whether the message is new, and each branch then uses either the built-in editor or the
 * external program from the settings. The options open only after the editor reported success and
 * a path is known. A new message's path lives in the static behind new_message_path and so
 * outlasts the call, while an existing file's path stays in a local.
 */
#include "messages/compose_message.hpp"

#include <string>
#include <vector>

#include "editor/edit_message.hpp"
#include "messages/encryption_options.hpp"
#include "messages/options_screen.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/program_search.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/file_chooser.hpp"
#include "screen/input_widgets.hpp"
#include "screen/keys.hpp"
#include "screen/primitives.hpp"

namespace messages {
namespace {

// The value of velkoreditor that chooses the built-in editor.
constexpr std::string_view built_in_editor = "velkor";

bool uses_built_in_editor() {
    return pgp_runner::settings().editor == built_in_editor;
}

void existing_message() {
    const codec::PathText chosen = screen::file_chooser(pgp_runner::settings().message_dir, "*.*", 63,
                                                       " Choose a text file ");
    // An empty result means no file was chosen and ends quietly; the length check is reached only
    // with a real path.
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    if (uses_built_in_editor()) {
        // A local name, so editing an existing file leaves new_message_path as it was.
        editor::FileName name(chosen.view());
        if (editor::edit_message(name, false)) encryption_options(name);
    } else if (run_external_editor(chosen)) {
        encryption_options(chosen);
    }
}

void new_message() {
    editor::FileName& path = new_message_path();
    // The static still holds the name of the previous message. Without this, a cancelled or failed
    // attempt would leave that older name in place as if it were the new one.
    path.clear();
    if (uses_built_in_editor()) {
        if (editor::edit_message(path, true)) encryption_options(path);
        return;
    }
    // The user saves the message under a name of their choosing, and then
    // picks that file.
    if (!run_external_editor({})) return;
    const codec::PathText chosen = screen::file_chooser(pgp_runner::settings().message_dir, "*.*", 63,
                                                       " Select File for Encryption ");
    if (chosen.empty() || !screen::chosen_path_fits(chosen)) return;
    path = chosen.view();
    encryption_options(path);
}

}  // namespace

editor::FileName& new_message_path() {
    static editor::FileName path;
    return path;
}

void compose_message() {
    // Has to come before the prompt: it makes Esc an exit key and lets the right button cancel,
    // which question_cancelled relies on.
    prepare_question_settings();
    bool create = true;  // the answer shown first
    screen::yes_no_prompt(28, 22, "Create a New Message? ", 1, create);
    // Tested before the answer is used, because `create` starts as true and a cancelled question
    // must not open an editor.
    if (question_cancelled()) return;
    screen::clear_area(1, 1, 80, 25, screen::colour::white, screen::colour::black);
    if (create)
        new_message();
    else
        existing_message();
}

bool run_external_editor(std::string_view file) {
    const std::string program = platform::find_program(pgp_runner::settings().editor.view());
    std::vector<std::string> args;
    // An editor, like PGP, would take a name that begins with "-" for an
    // option.
    if (!file.empty()) args.push_back(platform::path_as_argument(file));
    screen::clear_screen();
    screen::normal_cursor();
    // An empty program path is not run; the file-not-found code stands in for the result, so a
    // missing editor and a failed start take the same error path below.
    const int code = program.empty() ? platform::dos_error::file_not_found
                                     : platform::run_child(program, args,
                                                           {.stdout_path = {},
                                                            .text_colour = screen::colour::light_grey});
    screen::hide_cursor();
    if (code == 0) return true;
    external_editor_error();
    return false;
}

void external_editor_error() {
    using namespace screen;
    // The box covers columns 16 to 64 and rows 10 to 16, so the text rows 11 to 15 lie inside its
    // border.
    draw_box(16, 10, 64, 16, colour::black, colour::magenta, 1);
    put_centered(11, colour::white, colour::magenta, "External Editor Error");
    put_centered(13, colour::yellow, colour::magenta, "A DOS Error has occurred while trying to run");
    put_centered(14, colour::yellow, colour::magenta,
                 "the text editor defined in CONFIG.TXT.  Check");
    put_centered(15, colour::yellow, colour::magenta, "for erroneous pathnames or misspellings...");
    read_key();
}

}  // namespace messages
