// The ring engine of a GnuPG home: every operation is a gpg 2.2 call on the
// legacy ring (PGPPATH is gpg's home, the trust database beside the ring
// holds owner trust and validity), and keys() is gpg's listing of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ring_engine.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

class GnupgRing final : public RingEngine {
  public:
    GnupgRing(Session& session, std::string ring);

    bool list(const ListingWish& wish, ListedKeys& listed) override;
    bool check(const ListingWish& wish, CheckedKeys& checked) override;
    bool list_key_file(const std::string& path, ListedKeys& listed) override;

    bool load() override;
    std::vector<Signature> signatures(KeyIndex key, std::size_t user_id) override;
    std::string fingerprint(KeyIndex key) override { return keys_[key].fingerprint; }
    bool newest_first() const override { return false; }
    bool trust_in_ring() const override { return false; }
    bool secret_key_apart() const override { return false; }
    std::optional<std::string> refusal(KeyChange) const override { return std::nullopt; }

    bool remove_key(KeyIndex key) override;
    bool remove_user_id(KeyIndex key, std::size_t user_id) override;
    bool remove_secret_key(const Key&) override { return false; }
    bool remove_signatures(KeyIndex key, std::size_t user_id,
                           const std::vector<std::size_t>& chosen) override;
    bool set_owner_trust(KeyIndex key, OwnerTrust trust) override;
    bool set_disabled(KeyIndex key, bool disabled) override;
    std::optional<std::string> export_keys(const std::vector<KeyIndex>& keys) override;
    KeysAdded add_key_file(const std::string& key_file) override;

    GpgHome home() const override { return home_; }
    std::string secret_key_name(KeyIndex key) const override {
        return keys_[key].fingerprint + "!";
    }
    PassphraseVerdict certify(KeyIndex key, std::size_t user_id, KeyIndex signer,
                              const std::string& passphrase) override;
    PassphraseVerdict revoke(KeyIndex key, const std::string& passphrase) override;
    bool add_user_id(KeyIndex key, const std::string& user_id, bool primary,
                     const std::string& passphrase) override;
    bool change_passphrase(KeyIndex key, const std::string& old_passphrase,
                           const std::string& new_passphrase) override;
    bool generate(long bits, const std::string& user_id, const std::string& passphrase) override;

    void update_trust() override;
    bool save(bool) override { return true; }

    MessageRing message_ring() override;
    GpgHome message_home(const std::string& input) override;
    Production make_product(const Plan& plan, Parties& parties,
                            const std::string& written) override;

  private:
    // Whether the gpg call went through; on failure the reason goes to stderr.
    bool succeeded(const GpgResult& result) const;
    // The key's signatures as gpg lists them (fast, unchecked), by key.
    const Key* signed_key(KeyIndex key);

    GpgHome home_;
    std::map<std::string, Key> signed_;  // fingerprint -> the key with its signatures
};

}  // namespace pgp26
