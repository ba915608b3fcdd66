#pragma once
// Where PGP lives and how the user wants to work, learnt once at start-up
// from the environment and from PGP's configuration file. The record lives
// with the PGP invocation because running PGP and gathering its listings
// read it; the start-up code fills it.

#include "codec/fixed_text.hpp"

namespace pgp_runner {

// The paths (every field but the name) hold a whole POSIX path; a value
// that does not fit is refused where it is learnt, never cut.
struct Settings {
    codec::Text my_name;          // the user's own name, from CONFIG.TXT's myname
    codec::PathText pgp_dir;      // PGPPATH
    codec::PathText key_ring;     // the public key ring shown and worked on
    codec::PathText editor;       // "velkor" chooses the built-in editor
    codec::PathText message_dir;  // where the file choosers start
    codec::PathText pgp_exe;      // the PGP program; empty when not found
    bool encrypt_to_self = false;    // CONFIG.TXT's EncryptToSelf: PGP encrypts to MyName too
};

// The one Settings record of the program.
Settings& settings();

}  // namespace pgp_runner
