/*
 * Holds the run's single PGP argument string, created on first use.
 */
#include "keys/pgp_arguments.hpp"

namespace keys {

pgp::ArgumentString& pgp_arguments() {
    static pgp::ArgumentString instance;
    return instance;
}

}  // namespace keys
