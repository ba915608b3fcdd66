#pragma once
// Shared ground for the key data tests: a headless console, a fresh PGP
// directory of its own for every test, the key lists and the layout as at
// program start, and the lists read back as plain rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.hpp"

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
    bool operator==(const SignatureRow&) const = default;
};

std::vector<KeyRow> key_rows();
std::vector<FingerprintRow> fingerprint_rows();
std::vector<TrustRow> trust_rows();
std::vector<SignatureRow> signature_rows();

void PrintTo(const KeyRow& r, std::ostream* os);
void PrintTo(const FingerprintRow& r, std::ostream* os);
void PrintTo(const TrustRow& r, std::ostream* os);
void PrintTo(const SignatureRow& r, std::ostream* os);

// The contents of a fixture file under tests/unit/keyring/listings/.
std::string fixture(const std::string& name);
// LF line ends turned into CR LF, as PGP writes them on DOS.
std::string with_crlf(const std::string& text);

class KeyDataTest : public velkor_test::HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Writes listing n (1 to 3) into the PGP directory.
    void write_listing(int n, const std::string& text) const;
    void write_file(const std::string& name, const std::string& text) const;
    bool exists(const std::string& name) const;
    // The three listings of one fixture set: kv, kc and kvc.
    void write_fixture_set(const std::string& set, bool crlf = false) const;
    // Scripts n key presses, for the error screens a parse may show.
    void push_keys(int n);

  private:
    std::string dir_;
};

}  // namespace keyring_test
