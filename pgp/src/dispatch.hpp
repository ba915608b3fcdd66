// From the parsed command line to the command that carries it out.
#pragma once

#include "cli/session.hpp"

namespace pgp26 {

// Runs the command the session's command line names; PGP's exit code.
int run_command(Session& session);

}  // namespace pgp26
