// PGP's words and questions that the key commands share on gpg's rings and
// on PGP 2.x rings: the same dialogue whichever ring a key is on.
#pragma once

#include <optional>
#include <string>

#include "cli/session.hpp"

namespace pgp26 {

// -ka's key file: P1, or P1 with ".pgp" when only that exists. An exit code
// (with PGP's message said) when P1 is missing or names no file.
std::optional<int> key_file_argument(Session& session, std::string& key_file);

// PGP's sentence about how far a user ID is certified to belong to its key,
// from gpg's validity letter.
std::string validity_sentence(char validity);

// When no user ID names the signer: PGP's note that the most recently added
// secret key will sign.
void say_default_signer(const Session& session);

// -ks when the signer's key is not on the ring it signs on.
void say_signer_not_on_ring(const Session& session, const std::string& ring);

// -kd's question for a key that is not revoked: disable it, or enable it
// again when it is disabled. True when the user said yes.
bool ask_disable_or_enable(Session& session, bool disabled);

// -kx's file name: P2 or the one asked for, with ".asc" put in place when
// armored, else ".pgp" added when it has no extension. None when the user
// gives no name.
std::optional<std::string> extract_file_name(Session& session);

// Writes the extracted keys to the file and says so; false, with PGP's
// message, when the file cannot be written.
bool write_extracted_keys(const Session& session, const std::string& name, const std::string& data,
                          bool armor);

}  // namespace pgp26
