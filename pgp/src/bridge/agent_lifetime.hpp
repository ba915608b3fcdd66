// The lifetime of the gpg-agents that pgp's gpg runs start.
#pragma once

#include <string>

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
