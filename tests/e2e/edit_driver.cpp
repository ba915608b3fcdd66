// A test-only program that runs the built-in editor on the real terminal
// backend, until message composition calls it from the program itself.
//
//   velkor_edit_driver FILE     edits an existing file
//   velkor_edit_driver --new    edits a new message
//   velkor_edit_driver --file-size-limit KB FILE|--new
//                               the same under a file-size limit of KB
//                               kilobytes (as `ulimit -f KB` sets it)
//
// It ends with exit code 0 when the text was saved (and then prints
// "saved as NAME" after giving back the terminal), 1 when it was not, and
// 2 on a wrong command line.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/edit_message.hpp"
#include "platform/console.hpp"
#include "platform/terminal_backend.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--file-size-limit") {
        char* end = nullptr;
        const unsigned long kilobytes = std::strtoul(argv[2], &end, 10);
        const rlimit limit{kilobytes * 1024, kilobytes * 1024};
        if (end == argv[2] || *end != '\0' || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::fprintf(stderr, "velkor_edit_driver: cannot set the file-size limit\n");
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_edit_driver [--file-size-limit KB] FILE | --new\n");
        return 2;
    }
    const std::string_view arg = argv[1];
    const bool new_message = arg == "--new";
    editor::FileName name;
    if (!new_message && !name.assign(arg)) {
        std::fprintf(stderr, "velkor_edit_driver: the file name is too long\n");
        return 2;
    }

    std::string error;
    auto terminal = platform::TerminalBackend::open(error);
    if (!terminal) {
        std::fprintf(stderr, "velkor_edit_driver: %s\n", error.c_str());
        return 2;
    }
    platform::use_backend(std::move(terminal));
    screen::prepare_display();
    screen::choose_help_colours();
    screen::reset_input_settings();

    const bool saved = editor::edit_message(name, new_message);
    platform::present();
    platform::backend().shutdown();
    if (saved) std::printf("saved as %s\n", name.c_str());
    return saved ? 0 : 1;
}
