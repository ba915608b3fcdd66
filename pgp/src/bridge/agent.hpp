// gpg-agent, as far as pgp deals with it: its pass-phrase cache emptied
// around every use of a pass phrase, and pass phrases handed to gpg through
// a pipe only.
#pragma once

#include <string>

#include "bridge/gpg.hpp"

namespace pgp26 {

// Empties gpg-agent's pass-phrase cache for the home. False when that could
// not be done (an agent that is not running has nothing cached: true).
bool empty_agent_cache(const GpgHome& home);

// run_gpg with the pass phrase on the loopback pipe, gpg-agent's cache
// emptied before and after. When the cache cannot be emptied gpg is not run
// (the result then says started = false, start_error = 0).
GpgResult run_gpg_with_passphrase(const GpgHome& home, GpgCall call, const std::string& passphrase);

// Overwrites a pass phrase's characters before the string is dropped.
void wipe_secret(std::string& secret);

}  // namespace pgp26

namespace pgp26 {

// PGP 2.x ran no daemon, but gpg starts a gpg-agent for a home on first
// need and leaves it running. pgp ends the agents it caused: before the
// first gpg run on a home it notes whether an agent is running there, and
// at the end (also on an interrupt) it ends each agent that was not.
// An agent that was running before is left alone.

// Notes, once per home, whether an agent runs there now (in-process: a
// connection to its socket).
void watch_agent(const std::string& home);

// Ends every agent that was not running when its home was first noted, and
// waits (up to a second) until it is gone. Async-signal-safe: it is also an
// interrupt clean-up.
void stop_started_agents();

}  // namespace pgp26
