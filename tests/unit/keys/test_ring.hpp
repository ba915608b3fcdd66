#pragma once
// PGP 2.6.3 listings of a small key ring, made from a description of its
// keys, for the key management screens' tests; and putting them in place
// as the run's key data.

#include <string>
#include <utility>
#include <vector>

#include "keyring/key_ring.hpp"

namespace keys_test {

struct TestKey {
    using Signatures = std::vector<std::pair<std::string, std::string>>;
    TestKey(std::string user_id_, std::string key_id_, std::string fingerprint_,
            std::string trust_ = "undefined", std::string validity_ = "undefined",
            Signatures signatures_ = {}, bool revoked_ = false, bool disabled_ = false)
        : user_id(std::move(user_id_)),
          key_id(std::move(key_id_)),
          fingerprint(std::move(fingerprint_)),
          trust(std::move(trust_)),
          validity(std::move(validity_)),
          signatures(std::move(signatures_)),
          revoked(revoked_),
          disabled(disabled_) {}

    std::string user_id;
    std::string key_id;       // eight hex digits
    std::string fingerprint;  // as the fingerprint line shows it
    std::string trust;
    std::string validity;
    Signatures signatures;  // (signer trust, signer)
    bool revoked = false;
    bool disabled = false;
    std::string created = "1995/03/14";  // as the key line shows it
    bool own = false;                    // "*" in the trust table: on the secret ring too
};

enum class Layout { pgp263, pgp23a };  // eight or six-digit key IDs

// The key view, key check and fingerprint listings of the keys, as PGP
// 2.6.3 (or 2.3a, with the last six digits of each key ID) prints them.
keyring::Listings listings_of(const std::vector<TestKey>& keys, Layout layout = Layout::pgp263);

// Parses the listings of the keys into the run's key data.
void use_keys(const std::vector<TestKey>& keys, Layout layout = Layout::pgp263);

// A fingerprint in the listing's form for a number: ten groups of four hex
// digits, two blanks between the halves.
std::string fingerprint_for(unsigned n);

}  // namespace keys_test
