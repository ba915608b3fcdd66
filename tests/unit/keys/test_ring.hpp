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
    std::string user_id;
    std::string key_id;       // eight hex digits
    std::string fingerprint;  // as the fingerprint line shows it
    std::string trust = "undefined";
    std::string validity = "undefined";
    std::vector<std::pair<std::string, std::string>> signatures;  // (signer trust, signer)
    bool revoked = false;
    bool disabled = false;
};

// The key view, key check and fingerprint listings of the keys.
keyring::Listings listings_of(const std::vector<TestKey>& keys);

// Parses the listings of the keys into the run's key data.
void use_keys(const std::vector<TestKey>& keys);

// A fingerprint in the listing's form for a number: ten groups of four hex
// digits, two blanks between the halves.
std::string fingerprint_for(unsigned n);

}  // namespace keys_test
