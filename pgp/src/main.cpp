// pgp: PGP 2.6.3's command line, dialogues, listings and exit codes, with
// every operation carried out by GnuPG's gpg.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/agent_lifetime.hpp"
#include "bridge/scratch_dir.hpp"
#include "cli/exit_codes.hpp"
#include "cli/startup.hpp"
#include "cli/version.hpp"
#include "console/interrupt.hpp"
#include "dispatch.hpp"

int main(int argc, char** argv) {
    // Closed standard descriptors are opened on /dev/null, so that no pipe to
    // a child program can take one of their numbers.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0) {
            int null_fd = open("/dev/null", O_RDWR);
            if (null_fd >= 0 && null_fd != fd) {
                dup2(null_fd, fd);
                close(null_fd);
            }
        }
    }
    pgp26::prepare_process();
    // A gpg-agent that a gpg of this run started ends with the run, also on
    // an interrupt.
    pgp26::add_interrupt_cleanup(pgp26::stop_started_agents);
    // So are the scratch folders of this run, with what they hold.
    pgp26::add_interrupt_cleanup(pgp26::remove_scratch_folders);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs(pgp26::version_text().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    pgp26::Startup start = pgp26::start_session(args, argc > 0 ? argv[0] : "pgp");
    if (start.exit_now) return *start.exit_now;
    int code = pgp26::run_command(start.session);
    pgp26::stop_started_agents();
    // A listing or message that did not reach its file (a full disk, a
    // closed pipe) is a failure, never a silent success.
    if (int error = pgp26::finish_output(); error != 0) {
        std::fputs(pgp26::write_error_words(error).c_str(), stderr);
        if (code == pgp26::exit_code::ok || code == pgp26::exit_code::alternate_success)
            code = pgp26::exit_code::unknown_file;
    }
    std::fflush(stderr);
    return code;
}
