// The end of -kc on a whole ring that holds its trust values (a PGP 2.x
// ring): the maintenance pass is run on the ring as read, and when it would
// change a trust value, or a key has become fully valid while its owner
// trust is undefined, PGP 2.6.3i asks before the ring is written.
#pragma once

#include <optional>

#include "cli/session.hpp"
#include "engine/ring_engine.hpp"
#include "ring/checked_keys.hpp"

namespace pgp26 {

struct CheckMaintenance {
    int changes = 0;    // trust values the pass changes
    int undefined = 0;  // fully valid keys whose owner trust is undefined
    // The trust table's records with the pass's values, when anything is to change.
    std::optional<CheckedKeys> corrected;
    bool needed() const { return changes > 0 || undefined > 0; }
};

// Runs the pass on the engine's ring (nothing is written).
CheckMaintenance run_check_maintenance(RingEngine& engine);

// After the trust table: asks what PGP asks, writes the ring on Yes (the
// previous one kept as .bak), and gives -kc's exit code.
int settle_check_maintenance(Session& session, RingEngine& engine, const CheckMaintenance& pass);

}  // namespace pgp26
