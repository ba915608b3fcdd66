#pragma once
// The pieces of PGP's key commands that come from the key ring and the
// settings, each made so that PGP receives it as exactly one word meaning
// what it says.

#include <string>
#include <string_view>

#include "pgp_runner/argument_string.hpp"

namespace keys {

// The user's own name for "-u": as it stands when it holds no blank,
// otherwise between double quotes; a double quote inside it is left out.
std::string signer_word(std::string_view my_name);

// The argument strings of the key commands on the key ring `ring`:
//   -ka FILE RING                   add the keys of a file
//   -kr Q RING                      remove the key
//   -kxa Q FILE RING                copy the key into an ASCII file
//   -ke Q RING                      edit the trust in its owner
//   -ks Q -u M RING                 certify it (" -u M" only with a name)
//   -krs Q RING                     remove signatures from it
//   -kd Q RING                      disable or re-enable it
// where Q names the key ("0x" and its key ID, key_choice.hpp). File names
// and the ring go as one word each (ArgumentString::add_file).
pgp_runner::ArgumentString add_key_arguments(std::string_view key_file, std::string_view ring);
pgp_runner::ArgumentString remove_key_arguments(std::string_view key, std::string_view ring);
pgp_runner::ArgumentString extract_key_arguments(std::string_view key, std::string_view file,
                                          std::string_view ring);
pgp_runner::ArgumentString edit_trust_arguments(std::string_view key, std::string_view ring);
pgp_runner::ArgumentString certify_key_arguments(std::string_view key, std::string_view my_name,
                                          std::string_view ring);
pgp_runner::ArgumentString remove_signatures_arguments(std::string_view key, std::string_view ring);
pgp_runner::ArgumentString disable_key_arguments(std::string_view key, std::string_view ring);

// Appends " +pubring=RING", with RING one word: PGP then takes RING as its
// public key ring for everything it looks up there (recipients, signers,
// the keys of a key command), whatever its configuration names.
void add_ring_setting(pgp_runner::ArgumentString& arguments, std::string_view ring);

}  // namespace keys
