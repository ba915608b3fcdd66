// From argv to a ready Session: the command line, PGPPATH, CONFIG.TXT, the
// +settings, the pass phrases given in advance, and the banner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/session.hpp"

namespace pgp26 {

// Before anything else: no core dumps (a pass phrase may be in memory; the
// process is also made non-dumpable, so that no other program of the user
// may read its memory), a umask of 077 for what gpg makes for pgp, SIGPIPE
// and SIGXFSZ ignored (a closed pipe or a
// file size limit is a failed write, told in PGP's words), the signal
// handlers, and the end of pgp when the program that ran it ends (a
// hang-up for pgp, so that it gives the terminal back).
void prepare_process();

struct Startup {
    std::optional<int> exit_now;  // set when the run ends during start-up
    Session session;
};

// env_get stands for getenv, so that tests can give an environment.
Startup start_session(const std::vector<std::string>& args, const std::string& argv0);

// The usage summary of -h and the key-command help of -k.
std::string usage_text();
std::string key_help_text();

}  // namespace pgp26
