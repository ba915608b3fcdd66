#include "app/load_settings.hpp"

#include <string>

#include "codec/text.hpp"
#include "pgp_runner/settings.hpp"
#include "platform/files.hpp"
#include "screen/display.hpp"
#include "screen/environment_error.hpp"
#include "screen/message_boxes.hpp"
#include "screen/primitives.hpp"

namespace app {
namespace {

// PGPPATH; without it (or with it empty) $HOME/.pgp, where PGP 2.x on Unix
// keeps its files then; empty when neither is set, or when the directory
// is too long to be joined with the names behind it (a cut directory would
// name another place).
codec::PathText pgp_directory() {
    std::string value = platform::environment("PGPPATH");
    if (value.empty()) {
        const std::string home = platform::environment("HOME");
        if (home.empty()) return {};
        value = home + (home.back() == '/' ? ".pgp" : "/.pgp");
    }
    if (value.size() <= max_pgp_dir_length) return codec::PathText(value);
    screen::error_box(" PGPPATH is too long ",
                      "PGPPATH holds more than " + std::to_string(max_pgp_dir_length) +
                          " characters;",
                      "Velkor cannot use it. Please set a shorter path.");
    return {};
}

}  // namespace

void load_settings() {
    screen::choose_help_colours();
    screen::fill_area(1, 1, 80, 25, screen::colour::white, screen::colour::black, 0);
    pgp_runner::Settings& s = pgp_runner::settings();
    s.pgp_exe = find_pgp_exe();
    s.pgp_dir = pgp_directory();
    if (s.pgp_dir.empty()) screen::environment_error(1);
    // Said once, here, rather than as a failed start at the first action.
    if (s.pgp_exe.empty())
        screen::error_box(" PGP Not Found ", "No pgp program was found along PATH or in PGPPATH.",
                          "Install one, or add its directory to PATH.");

    s.my_name.clear();
    s.encrypt_to_self = false;
    s.key_ring = s.pgp_dir.str() + "/pubring.pgp";
    s.editor = "velkor";
    s.message_dir = program_directory();

    const std::string config = s.pgp_dir.str() + "/config.txt";
    if (!platform::file_exists(config) || platform::is_directory(config) ||
        !platform::can_read(config))
        return;
    const int cut_line = read_config(config);
    if (cut_line != 0)
        screen::error_box(" CONFIG.TXT ",
                          "Line " + std::to_string(cut_line) + " of CONFIG.TXT is too long;",
                          "Velkor ignores it.");
}

}  // namespace app
