// PGP's words and questions that the key commands share, whichever engine
// carries out the ring.
#pragma once

#include <optional>
#include <string>

#include "cli/exit_codes.hpp"
#include "cli/session.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

// -ka's key file: P1, or P1 with ".pgp" when only that exists. Ends the
// command (with PGP's message) when P1 is missing or names no file.
EarlyExit key_file_argument(Session& session, std::string& key_file);

// PGP's sentence about how far a user ID is certified to belong to its key,
// from gpg's validity letter.
std::string validity_sentence(char validity);

// PGP's sentence about how far a key's owner is trusted as an introducer
// (gpg's letter); none while the trust is undefined or unknown.
std::string owner_sentence(char owner_trust);

// The word before "certification from:", from the trust a signature lends.
std::string certification_word(const Signature& signature);

// When no user ID names the signer: PGP's note that the most recently added
// secret key will sign.
void say_default_signer(const Session& session);

// -ks when the signer's key is not on the ring it signs on.
void say_signer_not_on_ring(const Session& session, const std::string& ring);

// -kd's question for a key that is not revoked: disable it, or enable it
// again when it is disabled. True when the user said yes.
bool ask_disable_or_enable(Session& session, bool disabled);

// PGP's owner-trust question about the owner of a key ("Make a
// determination in your own mind ..." up to "(1=I don't know. 2=No.
// 3=Usually. 4=Yes, always.) ? ").
std::string owner_trust_question(const std::string& user_id);

// PGP's answers 1..4; std::nullopt for any other (the trust stays as it was).
std::optional<OwnerTrust> owner_trust_answer(const std::string& answer);

// -kx's file name: P2 or the one asked for, with ".asc" put in place when
// armored, else ".pgp" added when it has no extension. None when the user
// gives no name.
std::optional<std::string> extract_file_name(Session& session);

// Writes the extracted keys to the file and says so; false, with PGP's
// message, when the file cannot be written.
bool write_extracted_keys(const Session& session, const std::string& name, const std::string& data,
                          bool armor);

}  // namespace pgp26
