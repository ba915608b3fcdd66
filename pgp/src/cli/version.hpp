// `pgp --version`: pgp's own version and that of the gpg that does the work.
#pragma once

#include <string>

namespace pgp26 {

// pgp's version line, then the first lines of `gpg --version` and of
// `gpg1 --version`, behind "gpg1: " (or lines saying that they cannot be
// run).
std::string version_text();

}  // namespace pgp26
