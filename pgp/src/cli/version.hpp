// `pgp --version`: pgp's own version and that of the gpg that does the work.
#pragma once

#include <string>

namespace pgp26 {

// pgp's version line, then the first line of `gpg --version` (or a line
// saying that gpg cannot be run).
std::string version_text();

}  // namespace pgp26
