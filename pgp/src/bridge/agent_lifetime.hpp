// The lifetime of the gpg-agents that pgp's gpg runs start.
#pragma once

#include <string>

namespace pgp26 {

// PGP 2.x ran no daemon, but gpg starts a gpg-agent for a home on first
// need and leaves it running. pgp ends the agents it caused: before the
// first gpg run on a home it notes which agent is running there (its
// process ID), and at the end (also on an interrupt) it ends the agent
// that runs there then unless it is that same one. An agent that was
// running before is left alone; if it ended during the run and gpg started
// a new one, the new one is pgp's.

// Notes, once per home, which agent runs there now (in-process: a
// conversation on its socket).
void watch_agent(const std::string& home);

// Sends RELOADAGENT (forget every cached pass phrase) on the home's agent
// socket: 1 done, 0 no agent runs there (nothing is cached), -1 the agent
// did not say OK.
int reload_agent(const std::string& home);

// Ends every agent that this run's gpg started, and waits (up to three
// seconds) until it is gone. Async-signal-safe: it is also an interrupt
// clean-up.
void stop_started_agents();

}  // namespace pgp26
