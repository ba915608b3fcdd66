/*
 * A function-local static holds the one record, built on first call.
 */
#include "pgp/settings.hpp"

namespace pgp {

Settings& settings() {
    static Settings instance;
    return instance;
}

}  // namespace pgp
