// Showing a plaintext on the screen (-m and eyes-only messages): through
// the pager named by PGP's Pager setting or $PAGER, started without a shell,
// or written out directly when that is "pgp" or empty.
#pragma once

#include <string>

#include "session.hpp"

namespace pgp26 {

void show_plaintext(const Session& session, const std::string& text);

}  // namespace pgp26
