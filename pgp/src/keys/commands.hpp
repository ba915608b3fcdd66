// The key commands, one function each, written once for both ring engines;
// they return PGP's exit code.
#pragma once

#include <string>

#include "cli/session.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

int view_keys(Session& session, RingEngine& engine);          // -kv[v][c]
int check_keys(Session& session, RingEngine& engine);         // -kc
int generate_key(Session& session, RingEngine& engine);       // -kg
int add_keys(Session& session, RingEngine& engine);           // -ka
int remove_key(Session& session, RingEngine& engine);         // -kr
int remove_signatures(Session& session, RingEngine& engine);  // -krs
int extract_key(Session& session, RingEngine& engine);        // -kx, -kxa
int edit_key(Session& session, RingEngine& engine);           // -ke
int sign_key(Session& session, RingEngine& engine);           // -ks
int disable_key(Session& session, RingEngine& engine);        // -kd

// Adds the keys of a file to the engine's ring, with PGP's report and
// questions.
int add_key_file(Session& session, RingEngine& engine, const std::string& key_file);

// "pgp keyfile": the file's keys in the -kvv layout, then PGP's offer to
// add them to the default ring (the engine's; not in batch mode).
int show_key_file(Session& session, RingEngine& engine, const std::string& key_file);

}  // namespace pgp26
