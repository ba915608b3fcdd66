// "pgp keyfile" for a file of PGP 2.x keys.
#pragma once

#include <string>

#include "cli/session.hpp"

namespace pgp26::pgp2 {

// The file's keys in the -kvv layout, then PGP's offer to add them to the
// default ring (not in batch mode).
int key_file_contents(Session& session, const std::string& input);

}  // namespace pgp26::pgp2
