/*
 * Prints the weak-algorithm warning at most once per session, using a flag kept in the session.
 */
#include "pgp2/weak_algorithms.hpp"

#include <cstdio>

namespace pgp26::pgp2 {

void warn_weak_algorithms(Session& session) {
    // A call while not verbose leaves the flag unset, so a later verbose call can still warn.
    if (session.weak_algorithms_warned || !session.verbose()) return;
    session.weak_algorithms_warned = true;
    std::fputs(
        "\nWARNING:  This is PGP 2.x data, carried out by GnuPG 1.4.  Its algorithms are\n"
        "weak by today's standards: IDEA has 64-bit blocks, MD5 signatures can be\n"
        "forged, and RSA keys of 1024 bits or less can be broken.  Use it to read old\n"
        "messages and to answer PGP 2.x users, not to protect new secrets.\n",
        stderr);
    std::fflush(stderr);
}

}  // namespace pgp26::pgp2
