#pragma once
// Shared ground for the key data tests: listings made from texts, and the
// parsed key ring read back as plain rows.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "keyring/key_ring.hpp"

namespace keyring_test {

struct KeyRow {
    int number;
    std::string key_id, user_id, email;
    bool operator==(const KeyRow&) const = default;
};
struct FingerprintRow {
    std::string key_id, fingerprint;
    bool operator==(const FingerprintRow&) const = default;
};
struct TrustRow {
    std::string key_id, trust, validity, user_name;
    bool operator==(const TrustRow&) const = default;
};
struct SignatureRow {
    std::string key_id, signer_trust, signer_name;
    std::string user_id = "";  // the further user ID certified; "" the key's first
    bool operator==(const SignatureRow&) const = default;
};

std::vector<KeyRow> key_rows(const keyring::KeyRing& ring);
std::vector<FingerprintRow> fingerprint_rows(const keyring::KeyRing& ring);
std::vector<TrustRow> trust_rows(const keyring::KeyRing& ring);
std::vector<SignatureRow> signature_rows(const keyring::KeyRing& ring);

void PrintTo(const KeyRow& r, std::ostream* os);
void PrintTo(const FingerprintRow& r, std::ostream* os);
void PrintTo(const TrustRow& r, std::ostream* os);
void PrintTo(const SignatureRow& r, std::ostream* os);

// A listing that was read, with this text; or missing (nullopt).
keyring::Listing listing(const std::optional<std::string>& text);

// The three listings of a gathering that succeeded; a listing not given is
// missing.
struct Texts {
    std::optional<std::string> view = std::nullopt;
    std::optional<std::string> check = std::nullopt;
    std::optional<std::string> fingerprints = std::nullopt;
};
keyring::Listings listings(const Texts& texts);

// The contents of a fixture file under tests/unit/keyring/listings/.
std::string fixture(const std::string& name);
// LF line ends turned into CR LF, as PGP writes them on DOS.
std::string with_crlf(const std::string& text);
// The three listings of one fixture set: kv, kc and kvc.
keyring::Listings fixture_set(const std::string& set, bool crlf = false);

}  // namespace keyring_test
