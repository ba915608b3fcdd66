// GnuPG 1.4 (gpg1), the engine for PGP 2.x rings and messages.
//
// Every call gets a fixed prefix: PGPPATH as its home, the PGP 2.x public
// and secret rings as its only rings, no options file, MD5 allowed, user IDs
// without a self-signature allowed (no key of PGP 2.3a or 2.6.2 has one;
// without it gpg1 calls such keys unusable and stops at the missing trust
// database), and the trust model "always". gpg1 ignores PGP's trust packets; with any other
// trust model it would rebuild its trust database and with it rewrite the
// whole public ring, dropping every PGP trust packet (PGP 2.x can no longer
// read such a ring). "always" (and no automatic trust database check) keeps
// the ring byte for byte as it was. No random seed file and no lock files
// are written beside the rings.
//
// A ring file that does not exist is given to gpg1 as an empty file in a
// scratch folder, because gpg1 would create it. gpg1's result is made to read like
// gpg 2.2's where pgp looks at it: a NEWSIG line before each signature's
// report, a wrong conventional pass phrase reported as BAD_PASSPHRASE, and
// its warnings (MD5, no integrity protection, IDEA assumed, ...) taken out
// of what it wrote on stderr; pgp gives its own warning about PGP 2.x's
// algorithms instead.
#pragma once

#include <string>
#include <vector>

#include "bridge/gpg.hpp"

namespace pgp26 {

std::vector<std::string> gpg1_argv(const GpgHome& home, const GpgCall& call);

// The adjustments described above, on a finished run.
void adjust_gpg1_result(GpgResult& result);

// gpg1's stderr without its warnings and notes.
std::string without_gpg1_warnings(const std::string& err);

}  // namespace pgp26
