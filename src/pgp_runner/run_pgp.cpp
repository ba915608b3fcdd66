#include "pgp_runner/run_pgp.hpp"

#include <string>

#include "pgp_runner/settings.hpp"
#include "platform/console.hpp"
#include "platform/process.hpp"
#include "screen/cursor.hpp"
#include "screen/display.hpp"
#include "screen/keys.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"

namespace pgp_runner {

namespace {

// The program path in the settings, completed when it is empty. False when
// the completed path would not fit its capacity (nothing is changed then).
bool complete_program_path() {
    Settings& s = settings();
    if (!s.pgp_exe.empty()) return true;
    std::string path(s.pgp_dir.view());
    if (path.empty() || path.back() != '/') path.push_back('/');
    path += "pgp";
    if (!codec::PathText::fits(path)) return false;
    s.pgp_exe = path;
    return true;
}

void end_like_a_run() {
    screen::set_text_colour(screen::colour::light_grey);
    screen::clear_screen();
    screen::hide_cursor();
}

void refuse(ArgumentString::Fault fault) {
    if (fault == ArgumentString::Fault::quote_in_file_name) {
        screen::error_box("", "This file name holds a double quote, which",
                          "cannot be passed to PGP: PGP has not been run.");
    } else {
        screen::error_box("", "The command line for PGP is too long!", "PGP has not been run.");
    }
    end_like_a_run();
}

// The DOS code is the program's report; the system's own reason follows
// its message where it says more ("Access denied (Permission denied)").
void report_failed_start(int code, std::string_view reason, std::string_view program,
                         std::string_view arguments) {
    std::string text = "\nDOS error #" + std::to_string(code) +
                       " has occurred while processing: " + std::string(program) + " " +
                       std::string(arguments) + "\n\n";
    if (const std::string_view message = dos_error_message(code); !message.empty()) {
        text += message;
        if (!reason.empty()) text += " (" + std::string(reason) + ")";
        text += "\n";
    }
    text += "\n";
    platform::console_write(text, screen::colour::light_red);
    platform::console_write("Press any key to continue...", screen::colour::yellow);
    screen::wait_key_or_click();
}

}  // namespace

std::string_view dos_error_message(int code) {
    switch (code) {
        case 2:
            return "File could not be found";
        case 3:
            return "PGP could not be found";
        case 5:
            return "Access denied";
        case 6:
            return "Invalid handle";
        case 8:
            return "Not enough memory";
        case 10:
            return "Invalid environment";
        case 11:
            return "Invalid format";
        case 18:
            return "No more files";
        default:
            return {};
    }
}

std::uint8_t run_pgp(const ArgumentString& arguments, int* pgp_exit_status) {
    if (pgp_exit_status != nullptr) *pgp_exit_status = -1;
    if (!arguments.usable()) {
        refuse(arguments.fault());
        return refused_code;
    }
    if (!complete_program_path()) {
        refuse(ArgumentString::Fault::too_long);
        return refused_code;
    }
    screen::clear_screen();
    screen::normal_cursor();
    const codec::PathText& program = settings().pgp_exe;

    screen::set_text_colour(screen::colour::yellow);
    std::string reason;
    const int code =
        platform::run_child(program.str(), platform::split_dos_words(arguments.text().view()),
                            {.stdout_path = {}, .text_colour = screen::colour::yellow},
                            pgp_exit_status, &reason);

    if (code != 0) {
        report_failed_start(code, reason, program.view(), arguments.text().view());
    } else {
        // No timer ends this wait: PGP's exit code cannot tell a failure from
        // a success for every command, so what PGP wrote is the user's only
        // record, and it stays until the user has read it.
        platform::console_write("\nPress any key to continue...", screen::colour::yellow);
        screen::wait_key_or_click();
    }
    end_like_a_run();
    return static_cast<std::uint8_t>(code);
}

}  // namespace pgp_runner
