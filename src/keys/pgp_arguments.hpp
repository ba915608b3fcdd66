#pragma once
// The argument string that the key screens (and the message operations)
// build for PGP and hand to run_pgp: one instance for the whole run.

#include "pgp_runner/argument_string.hpp"

namespace keys {

pgp_runner::ArgumentString& pgp_arguments();

}  // namespace keys
