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
