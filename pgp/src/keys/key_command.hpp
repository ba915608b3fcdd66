// What the key commands share: the ring they work on, the key a user ID
// names, and PGP's messages for a missing ring or key.
#pragma once

#include <optional>
#include <string>

#include "cli/session.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

struct KeyTarget {
    std::string search;  // P1
    std::string ring;    // as the user named it
    GpgHome home;
    RingListing listing;  // the trust listing: validity, owner trust, secret keys
    const Key* key = nullptr;
};

// Loads the ring (P2 unless ring_index says otherwise) and finds the first
// key matching P1. Returns an exit code when the command must end here.
std::optional<int> load_target(Session& session, KeyTarget& target, std::size_t ring_index,
                               bool include_disabled, int error_code);

// "\n\aKey not found in key ring '<ring>'.\n"
void say_key_not_found(const Session& session, const std::string& ring);

// Whether a gpg call went through; on failure the reason goes to stderr.
bool gpg_succeeded(const Session& session, const GpgResult& result, const GpgHome& home);

}  // namespace pgp26
