/*
 * Creates the shared argument string on the first call and returns that same object afterwards.
 */
#include "keys/pgp_arguments.hpp"

namespace keys {

pgp_runner::ArgumentString& pgp_arguments() {
    static pgp_runner::ArgumentString instance;
    return instance;
}

}  // namespace keys
