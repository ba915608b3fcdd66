// The warning that PGP 2.x's algorithms are weak: once a run, on stderr
// beside the sign-on lines, whenever PGP 2.x data is read or written. It
// blocks nothing.
#pragma once

#include "cli/session.hpp"

namespace pgp26::pgp2 {

void warn_weak_algorithms(Session& session);

}  // namespace pgp26::pgp2
