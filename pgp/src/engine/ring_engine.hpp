// The ring engine: the one interface between the commands' dialogues (the
// key commands in keys/, the message commands in messages/) and the two ways
// pgp carries out a key ring: a GnuPG home, with gpg 2.2 (gnupg/), and a
// PGP 2.x ring, which pgp reads and writes itself and gpg1 checks and signs
// for (pgp2/). The dispatch chooses the engine once for a command; every
// question and every message of a dialogue is written once above it, and
// the engines do the work and say, in their own words, only why a thing
// could not be done.
//
// A key command loads the ring, finds its keys in keys() (ring order, in
// the form gpg's listings give them), changes them by their index, and
// saves. For a GnuPG home each change goes to gpg at once and keys() is
// listed again; a PGP 2.x ring changes in memory until save().
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/colons.hpp"
#include "bridge/gpg.hpp"
#include "cli/session.hpp"
#include "engine/message_plan.hpp"
#include "engine/message_ring.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/checked_keys.hpp"

namespace pgp26 {

// A key's index in RingEngine::keys().
using KeyIndex = std::size_t;

// Key ID -> the key's first user ID: the names of signers.
using SignerNames = std::unordered_map<std::uint64_t, std::string>;

// What a listing prints: the keys in ring order and the signers' names.
struct ListedKeys {
    std::vector<Key> keys;
    SignerNames names;
    std::string note;  // said before -kc's trust table (a secret ring that is not there)
};

// What the listings ask for.
struct ListingWish {
    std::string search;  // empty: the whole ring
    bool signatures = false;
    bool fingerprints = false;
    bool names_from_default_ring = false;  // -kvv looks signers up in PUBRING too
};

// The owner trust values that the -ke question and one's own key set.
enum class OwnerTrust { unknown, untrusted, marginal, complete, ultimate };

// What adding a key file brought, for "Looking for new keys...".
struct AddedItem {
    enum class Kind { key, user_id, signature, revocation, note };
    Kind kind = Kind::key;
    Key key;                   // key: the new key (its first user ID names it)
    std::string user_id;       // user_id, signature: the user ID; revocation: the key's
    std::uint64_t signer = 0;  // signature
    std::string signer_name;   // signature: empty when the signer is not known
    std::string note;          // note: the engine's own words
};

struct KeysAdded {
    enum class Outcome { added, nothing_new, no_keys, failed };
    Outcome outcome = Outcome::failed;
    std::vector<AddedItem> items;
    // "Checking signatures...": each key with the new signatures whose
    // signer is known (under its first user ID), each with gpg's check.
    std::vector<Key> checked;
    SignerNames names;
    long keys = 0;
    long signatures = 0;
    long user_ids = 0;
    long revocations = 0;
    std::string note;  // the engine's words after the counts
    std::vector<std::uint64_t> new_keys;  // key IDs, in the file's order
};

// Changes an engine may not be able to make.
enum class KeyChange { generate, add_user_id, change_passphrase };

class RingEngine {
  public:
    RingEngine(Session& session, std::string ring) : session_(session), ring_(std::move(ring)) {}
    virtual ~RingEngine() = default;
    RingEngine(const RingEngine&) = delete;
    RingEngine& operator=(const RingEngine&) = delete;

    // The ring the command works on, as the user named it.
    const std::string& ring() const { return ring_; }

    // --- Listings (-kv, -kc, a key file given as a message) ---
    // False when the ring cannot be read (the reason is said).
    virtual bool list(const ListingWish& wish, ListedKeys& listed) = 0;
    // -kc: each signature of the matching keys (their matching user IDs)
    // with gpg's check letter; for the whole ring also the trust of every
    // key, user ID and signature.
    virtual bool check(const ListingWish& wish, CheckedKeys& checked) = 0;
    // The keys of a key file, with their signatures.
    virtual bool list_key_file(const std::string& path, ListedKeys& listed) = 0;

    // --- Key commands ---
    // Reads the ring; false when it cannot be read (the reason is said).
    virtual bool load() = 0;
    const std::vector<Key>& keys() const { return keys_; }
    // The signatures on a user ID, in the order PGP offers them.
    virtual std::vector<Signature> signatures(KeyIndex key, std::size_t user_id) = 0;
    // gpg1's 32-digit or gpg's 40-digit fingerprint.
    virtual std::string fingerprint(KeyIndex key) = 0;
    // Signer names from the loaded ring.
    SignerNames names() const;

    // Whether a new key lands in front of the ring (PGP 2.x) rather than at
    // its end (gpg): the most recently added secret key signs by default.
    virtual bool newest_first() const = 0;
    // Whether the public ring holds the trust values (PGP 2.x's trust
    // bytes) rather than a trust database beside it.
    virtual bool trust_in_ring() const = 0;
    // Whether a secret key can stay without its public key (gpg: no).
    virtual bool secret_key_apart() const = 0;
    // Why the change cannot be made on this ring, in the engine's words;
    // std::nullopt when it can.
    virtual std::optional<std::string> refusal(KeyChange change) const = 0;

    // Each returns false when it failed (the reason is said).
    virtual bool remove_key(KeyIndex key) = 0;
    virtual bool remove_user_id(KeyIndex key, std::size_t user_id) = 0;
    // The key's secret key out of the secret ring (when secret_key_apart()).
    virtual bool remove_secret_key(const Key& key) = 0;
    // The signatures of the user ID at these places of signatures(key, user_id).
    virtual bool remove_signatures(KeyIndex key, std::size_t user_id,
                                   const std::vector<std::size_t>& chosen) = 0;
    virtual bool set_owner_trust(KeyIndex key, OwnerTrust trust) = 0;
    virtual bool set_disabled(KeyIndex key, bool disabled) = 0;
    // The keys' packets as a key file holds them, in ring order.
    virtual std::optional<std::string> export_keys(const std::vector<KeyIndex>& keys) = 0;
    virtual KeysAdded add_key_file(const std::string& key_file) = 0;

    // gpg's context and a name for the key's secret part, for a signature
    // made into memory that tries a pass phrase.
    virtual GpgHome home() const = 0;
    virtual std::string secret_key_name(KeyIndex key) const = 0;

    // Pass-phrase tries: each runs the operation with the pass phrase. On
    // `accepted` the change is made (in memory for a PGP 2.x ring).
    virtual PassphraseVerdict certify(KeyIndex key, std::size_t user_id, KeyIndex signer,
                                      const std::string& passphrase) = 0;
    virtual PassphraseVerdict revoke(KeyIndex key, const std::string& passphrase) = 0;
    // With the pass phrase already tried.
    virtual bool add_user_id(KeyIndex key, const std::string& user_id, bool primary,
                             const std::string& passphrase) = 0;
    virtual bool change_passphrase(KeyIndex key, const std::string& old_passphrase,
                                   const std::string& new_passphrase) = 0;
    virtual bool generate(long bits, const std::string& user_id,
                          const std::string& passphrase) = 0;

    // The maintenance pass: keys() is brought up to date with the ring's
    // trust (for a PGP 2.x ring, its validity and signature trust worked
    // out again). Trust values that change from start_counting() on are
    // counted: PGP's exit code for -ks, -ke and -kd.
    virtual void update_trust() = 0;
    virtual void start_counting() {}
    virtual int trust_changes() const { return 0; }
    // Writes the ring (for a PGP 2.x ring: with the previous one kept as
    // <name>.bak when asked); false when it cannot be written.
    virtual bool save(bool keep_backup) = 0;

    // --- Message commands (the engine of the default ring) ---
    // The default ring as they need it.
    virtual MessageRing message_ring() = 0;
    // gpg's context for decrypting or checking the file.
    virtual GpgHome message_home(const std::string& input) = 0;
    // Makes the planned product into `written` (a temporary file, or "-").
    virtual Production make_product(const Plan& plan, Parties& parties,
                                    const std::string& written) = 0;

  protected:
    Session& session_;
    std::string ring_;
    std::vector<Key> keys_;
};

}  // namespace pgp26
