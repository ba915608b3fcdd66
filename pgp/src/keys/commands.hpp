// Every command of pgp, one function each; they return PGP's exit code.
#pragma once

#include <string>

#include "cli/session.hpp"

namespace pgp26 {

int generate_key(Session& session);       // -kg
int add_keys(Session& session);           // -ka
int remove_key(Session& session);         // -kr
int remove_signatures(Session& session);  // -krs
int extract_key(Session& session);        // -kx, -kxa
int edit_key(Session& session);           // -ke
int sign_key(Session& session);           // -ks
int disable_key(Session& session);        // -kd

// Adds the keys of a file to a ring, with PGP's report and questions.
int add_key_file(Session& session, const std::string& key_file, const std::string& ring);

}  // namespace pgp26
