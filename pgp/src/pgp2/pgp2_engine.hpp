// The ring engine of a PGP 2.x ring: pgp reads and writes the ring file
// itself, packet by packet, so that it stays a ring PGP 2.x reads (a trust
// packet after every key, user ID and certification, the trust bytes worked
// out as PGP's maintenance pass does, the untouched packets byte for byte).
// gpg1 checks the signatures, and makes certifications and compromise
// certificates on throw-away rings, from which pgp takes them into the ring.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ring_engine.hpp"
#include "pgp2/ring_keys.hpp"
#include "pgp2/scratch_rings.hpp"

namespace pgp26::pgp2 {

class Pgp2Engine final : public RingEngine {
  public:
    Pgp2Engine(Session& session, std::string ring) : RingEngine(session, std::move(ring)) {}

    bool list(const ListingWish& wish, ListedKeys& listed) override;
    bool check(const ListingWish& wish, CheckedKeys& checked) override;
    bool list_key_file(const std::string& path, ListedKeys& listed) override;

    bool load() override;
    std::vector<Signature> signatures(KeyIndex key, std::size_t user_id) override;
    std::string fingerprint(KeyIndex key) override;
    bool newest_first() const override { return true; }
    bool trust_in_ring() const override { return true; }
    bool secret_key_apart() const override { return true; }
    std::optional<std::string> refusal(KeyChange change) const override;

    bool remove_key(KeyIndex key) override;
    bool remove_user_id(KeyIndex key, std::size_t user_id) override;
    bool remove_secret_key(const Key& key) override;
    bool remove_signatures(KeyIndex key, std::size_t user_id,
                           const std::vector<std::size_t>& chosen) override;
    bool set_owner_trust(KeyIndex key, OwnerTrust trust) override;
    bool set_disabled(KeyIndex key, bool disabled) override;
    std::optional<std::string> export_keys(const std::vector<KeyIndex>& keys) override;
    KeysAdded add_key_file(const std::string& key_file) override;

    GpgHome home() const override { return session_.gpg1_for(ring_); }
    std::string secret_key_name(KeyIndex key) const override;
    PassphraseVerdict certify(KeyIndex key, std::size_t user_id, KeyIndex signer,
                              const std::string& passphrase) override;
    PassphraseVerdict revoke(KeyIndex key, const std::string& passphrase) override;
    bool add_user_id(KeyIndex, const std::string&, bool, const std::string&) override {
        return false;
    }
    bool change_passphrase(KeyIndex, const std::string&, const std::string&) override {
        return false;
    }
    bool generate(long, const std::string&, const std::string&) override { return false; }

    void update_trust() override;
    void start_counting() override;
    int trust_changes() const override;
    bool save(bool keep_backup) override;

    MessageRing message_ring() override;
    GpgHome message_home(const std::string&) override { return session_.gpg1_for(ring_); }
    Production make_product(const Plan& plan, Parties& parties,
                            const std::string& written) override;

  private:
    KeyBlock& block(KeyIndex key) { return ring_file_.file.keys[key]; }
    // keys() from the blocks again, after a change.
    void rekey();
    // The throw-away rings for gpg1 with these packets: made on the first
    // try of a pass phrase and kept for the next ones. nullptr when they
    // cannot be made.
    ScratchRings* scratch_for(const std::string& packets);

    Pgp2Ring ring_file_;
    std::optional<std::unordered_map<std::uint64_t, std::string>> fingerprints_;
    // The trust bytes when counting started, by packet (see trust_identity).
    std::unordered_map<std::string, std::uint8_t> counted_from_;
    std::string scratch_packets_;
    std::unique_ptr<ScratchRings> scratch_;
};

}  // namespace pgp26::pgp2
