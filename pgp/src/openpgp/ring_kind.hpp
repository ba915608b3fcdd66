// Which kind of key ring a file is, from its first bytes: a PGP 2.x ring
// (old-format packets, the first key of version 2 or 3) is carried out with
// gpg1 and pgp's own ring writer, any other with gpg 2.2.
#pragma once

#include <string>

namespace pgp26::openpgp {

// Whether the file is a PGP 2.x ring: its first key packet has version 2 or 3.
bool is_pgp2_ring(const std::string& path);

// Whether a key file (binary, or armored) holds a PGP 2.x key first.
bool is_pgp2_key_file(const std::string& path);

// A ring that PGP 2.x keys may go into: a PGP 2.x ring, an empty file, or
// none yet.
bool takes_pgp2_keys(const std::string& path);

}  // namespace pgp26::openpgp
