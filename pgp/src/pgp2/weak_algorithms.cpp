#include "pgp2/weak_algorithms.hpp"

#include <cstdio>

namespace pgp26::pgp2 {

void warn_weak_algorithms(Session& session) {
    if (session.weak_algorithms_warned || !session.verbose()) return;
    session.weak_algorithms_warned = true;
    // One line, right under the sign-on (pgp/README.md says why they are weak).
    std::fputs("WARNING:  This is PGP 2.x data: IDEA, MD5 and 1024-bit RSA are weak today.\n",
               stderr);
    std::fflush(stderr);
}

}  // namespace pgp26::pgp2
