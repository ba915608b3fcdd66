// Showing a decrypted text on the screen (-m and "for your eyes only"):
// PGP's heading, then the pager named by Pager in CONFIG.TXT or by $PAGER
// ("pgp", or none, is the built-in one). An eyes-only message always goes
// through the built-in pager.
#pragma once

#include <string>

#include "cli/session.hpp"

namespace pgp26 {

void show_plaintext(Session& session, const std::string& path, bool eyes_only = false);

// ESC[0;0H ESC[J: the screen is cleared after an eyes-only message.
void clear_screen(Session& session);

}  // namespace pgp26
