// Unlocking a secret key as PGP 2.x did: pass phrases given in advance
// (PGPPASS, -z, PGPPASSFD) are tried silently, then the user is asked, three
// tries, every time. A pass phrase is tested by gpg itself (a signature made
// into memory) after gpg-agent's cache has been emptied, so a wrong pass
// phrase can never pass on the strength of an earlier right one.
#pragma once

#include <optional>
#include <string>

#include "colons.hpp"
#include "session.hpp"

namespace pgp26 {

struct Unlock {
    bool ok = false;
    std::string passphrase;  // empty for an unprotected key
};

// use_advance: whether PGPPASS, -z and PGPPASSFD count (-ks ignores them
// unless in batch mode). show_key: print the key block with the prompt.
Unlock unlock_secret_key(Session& session, const GpgHome& home, const Key& key, bool use_advance,
                         bool show_key = true);

// Asks for a new pass phrase twice until both agree. Empty means none.
std::optional<std::string> ask_new_passphrase(Session& session);

// True when gpg accepts the pass phrase for the key's primary secret key.
bool passphrase_works(const GpgHome& home, const Key& key, const std::string& passphrase);

}  // namespace pgp26
