/*
 * Hands every caller the same mutable settings record.
 */
#include "pgp_runner/settings.hpp"

namespace pgp_runner {

Settings& settings() {
    // Built on first call, so initialisation order cannot matter.
    static Settings instance;
    return instance;
}

}  // namespace pgp_runner
