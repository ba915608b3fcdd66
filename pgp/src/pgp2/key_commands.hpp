// The key commands on a PGP 2.x ring: listings, and changes that keep the
// ring one that PGP 2.x reads.
#pragma once

#include <optional>
#include <string>

#include "cli/session.hpp"

namespace pgp26::pgp2 {

// The ring the command line's key command works on, when that is a PGP 2.x
// ring (or, for -ka, when a PGP 2.x key file comes into a ring that is
// empty or not there yet).
std::optional<std::string> key_command_ring(const Session& session);

// Carries out the key command on that ring; PGP's exit code.
int key_command(Session& session, const std::string& ring);

// The commands, one function each, on the given PGP 2.x ring.
int add_keys(Session& session, const std::string& ring);           // -ka
int remove_key(Session& session, const std::string& ring);         // -kr
int remove_signatures(Session& session, const std::string& ring);  // -krs
int extract_keys(Session& session, const std::string& ring);       // -kx, -kxa
int edit_key(Session& session, const std::string& ring);           // -ke
int sign_key(Session& session, const std::string& ring);           // -ks
int disable_key(Session& session, const std::string& ring);        // -kd

// Adds the keys of a file (binary or armored) to a PGP 2.x ring, with
// PGP's report and questions.
int add_key_file(Session& session, const std::string& key_file, const std::string& ring);

}  // namespace pgp26::pgp2
