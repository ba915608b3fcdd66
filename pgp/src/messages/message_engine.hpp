// Which engine carries out a message command: gpg 2.2, or gpg1 for PGP 2.x
// rings and messages. What the commands do differently for PGP 2.x data is
// the work of the room for PGP 2.x rings, which builds on this one; the
// dispatch passes its ways in.
#pragma once

#include <string>

#include "cli/session.hpp"
#include "messages/encrypt_plan.hpp"
#include "messages/message_ring.hpp"

namespace pgp26 {

struct Pgp2Ways {
    // The PGP 2.x default ring, with validity, owner trust and the
    // secret-key mark from PGP's trust bytes and the secret ring.
    MessageRing (*load_ring)(const Session& session);
    // gpg's context for decrypting or checking the file: gpg1 for a PGP 2.x
    // ring or message, else gpg 2.2.
    GpgHome (*message_home)(const Session& session, const std::string& ring,
                            const std::string& input);
    // Whether a key file holds a PGP 2.x key first; and "pgp keyfile" for
    // such a file.
    bool (*is_key_file)(const std::string& path);
    int (*key_file_contents)(Session& session, const std::string& input);
    // Makes the planned product with gpg1, in the form PGP 2.x reads.
    Production (*make_product)(Session& session, const GpgHome& home, const Plan& plan,
                               Parties& parties, const std::string& written);
};

// The default ring as the message commands need it: a PGP 2.x ring read
// the PGP 2.x way, any other as gpg 2.2 lists it.
MessageRing default_message_ring(const Session& session, const Pgp2Ways& pgp2);

}  // namespace pgp26
