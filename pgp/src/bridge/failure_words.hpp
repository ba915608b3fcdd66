// gpg's own failure messages ("gpg: ...") never reach the user: the causes a
// user can bring about are told in PGP's words instead.
#pragma once

#include <string>

#include "bridge/gpg.hpp"

namespace pgp26 {

// PGP's words for why a gpg run failed, when the cause is one PGP named
// (a full disk, a file that could not be written or read); empty otherwise.
std::string gpg_failure_words(const GpgResult& result);

}  // namespace pgp26
