// Velkor's program entry: the "crc" self-check, or the program on the
// terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "app/help_and_version.hpp"
#include "app/startup.hpp"
#include "platform/console.hpp"
#include "platform/self_check.hpp"
#include "platform/terminal_backend.hpp"

namespace {

// One line on the program file's state; exit code 0 when it is intact.
int report_self_check() {
    switch (platform::self_check()) {
        case platform::SelfCheck::intact:
            std::puts("velkor: the program file is intact (its CRC-32 matches the recorded one).");
            return 0;
        case platform::SelfCheck::damaged:
            std::puts(
                "velkor: the program file is damaged (its CRC-32 differs from the recorded one).");
            return 1;
        case platform::SelfCheck::cannot_tell:
            break;
    }
    std::puts("velkor: the program file cannot be checked (unreadable, or no CRC-32 recorded).");
    return 1;
}

// Prints the help or version text; 0 when it was written whole.
int print_info(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fputs("velkor: cannot write to the standard output\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The self-check runs before the terminal is taken over, so that its
    // line stays on the screen.
    if (args.size() == 1 && args[0] == "crc") return report_self_check();
    // So do the help and the version, which leave the terminal's modes alone.
    switch (app::info_request(args)) {
        case app::InfoRequest::help:
            return print_info(app::help_text());
        case app::InfoRequest::version:
            return print_info(app::version_text());
        case app::InfoRequest::none:
            break;
    }

    // A file to decrypt that is not there is said before the terminal is
    // taken over, as other command-line programs say it.
    if (const std::string missing = app::missing_file_message(args); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }

    std::string error;
    auto terminal = platform::TerminalBackend::open(error);
    if (!terminal) {
        std::fprintf(stderr, "velkor: %s\n", error.c_str());
        return 1;
    }
    platform::use_backend(std::move(terminal));
    const int code = app::velkor_main(args);
    platform::backend().shutdown();
    return code;
}
