// PGP's maintenance pass, as far as it asks the user: after a change, keys
// that have become fully valid and whose owner trust is still undefined get
// PGP's owner-trust question.
#pragma once

#include "cli/session.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

// A key PGP asks the owner-trust question about: fully valid, its owner
// trust undefined, not one's own, not revoked.
bool may_be_asked_about(const Key& key);

// Brings the engine's trust up to date, then asks about each such key, one
// at a time (an answer may make more keys valid), from the end of the ring
// to its front, as PGP 2.6.3i asked in -ka. Nothing is asked in batch mode.
void ask_about_new_introducers(Session& session, RingEngine& engine);

}  // namespace pgp26
