/*
 * Carries out listing, key and message commands on a PGP 2.x ring held in memory as packets.
 * load() reads the ring into ring_file_; the key commands here edit its blocks and then call
 * rekey(), which rebuilds keys_ so that one KeyIndex fits both lists. Those edits reach the disk
 * in save(), while remove_secret_key() writes the secret ring at once. certify() and revoke() let
 * gpg1 work on scratch rings and copy the resulting signatures into the blocks. The listings read
 * their files themselves and do not need load(). start_counting() has to run before the changes
 * that trust_changes() is to count.
 */
#include "pgp2/pgp2_engine.hpp"

#include <cstdio>
#include <set>

#include "files/reading.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/ring_kind.hpp"
#include "pgp2/checks.hpp"
#include "pgp2/encrypt.hpp"
#include "pgp2/messages.hpp"
#include "pgp2/ring_save.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

namespace {

// Makes one key for each block, in the same order and with none left out, not even an unreadable
// one. The engine depends on this: a KeyIndex into keys_ is used unchanged to reach the block in
// ring_file_.
std::vector<Key> keys_of(const Pgp2Ring& ring) {
    std::vector<Key> keys;
    keys.reserve(ring.file.keys.size());
    for (const KeyBlock& block : ring.file.keys)
        keys.push_back(key_of(block, ring.secret_ids));
    return keys;
}

// A key without a trust packet, or with an empty one, counts as 0.
std::uint8_t key_trust(const KeyBlock& block) {
    return trust_value(block, block.key_trust).value_or(0);
}

void set_key_trust(KeyBlock& block, std::uint8_t value) {
    set_trust(block, {0, block.key_trust}, value);
}

// Signer names from the ring, and for -kvv from the default ring too.
SignerNames names_for(const Session& session, const Pgp2Ring& ring, bool with_default_ring) {
    SignerNames names;
    add_signer_names(ring.file, names);
    // The paths are compared in absolute form, so that the default ring given by a relative name
    // is not read a second time. A default ring that is of another kind or cannot be read just
    // adds no names.
    if (with_default_ring && absolute_path(ring.path) != absolute_path(session.default_ring) &&
        openpgp::is_pgp2_ring(session.default_ring)) {
        if (auto other = read_ring_file(session.default_ring)) add_signer_names(*other, names);
    }
    return names;
}

bool read_or_complain(Session& session, const std::string& path, Pgp2Ring& ring) {
    auto loaded = load_ring(session, path);
    if (!loaded) {
        session.say("\n\aCould not read key from file '" + path + "'.\n");
        return false;
    }
    // Moved in only after a good load, so a failure leaves the caller's ring as it was.
    ring = std::move(*loaded);
    return true;
}

// The packets of one user ID: the user ID, its trust packet, its
// signatures with theirs.
std::pair<std::size_t, std::size_t> user_id_span(const KeyBlock& block, std::size_t u) {
    const UserIdEntry& uid = block.user_ids[u];
    // index_block() ties a trust packet to the packet right before it, so the highest place found
    // ends the run. With the user ID at 2, its trust at 3, a signature at 4 and its trust at 5,
    // the result is 2 and 6: the end is one past the last packet.
    std::size_t last = uid.entry.trust.value_or(uid.entry.packet);
    for (const Entry& sig : uid.signatures)
        last = std::max(last, sig.trust.value_or(sig.packet));
    return {uid.entry.packet, last + 1};
}

// Removes the packets from "from" up to but not including "to". The block's entries hold places in
// block.packets, so they are rebuilt here, and a reference to an entry taken before the call must
// not be used after it.
void erase_packets(KeyBlock& block, std::size_t from, std::size_t to) {
    block.packets.erase(block.packets.begin() + static_cast<long>(from),
                        block.packets.begin() + static_cast<long>(to));
    index_block(block);
}

// The key's packets without trust packets, and only the given user IDs (and
// their signatures): what gpg1 gets on a throw-away ring.
std::string trimmed_block(const KeyBlock& block, const std::vector<std::size_t>& user_ids) {
    // Copying by way of the index leaves out subkeys and whatever else index_block() ties to
    // neither the key nor a user ID.
    std::string out = block.packets[0].bytes;
    for (const Entry& sig : block.key_signatures)
        out += block.packets[sig.packet].bytes;
    for (std::size_t u : user_ids) {
        const UserIdEntry& uid = block.user_ids[u];
        out += block.packets[uid.entry.packet].bytes;
        for (const Entry& sig : uid.signatures)
            out += block.packets[sig.packet].bytes;
    }
    return out;
}

std::vector<std::size_t> all_user_ids(const KeyBlock& block) {
    std::vector<std::size_t> out;
    for (std::size_t u = 0; u < block.user_ids.size(); ++u)
        out.push_back(u);
    return out;
}

// The signatures gpg1 added to the key's one user ID on the scratch ring.
std::vector<RawPacket> new_signatures(const std::string& scratch_ring, const KeyBlock& original,
                                      std::size_t user_id) {
    std::vector<RawPacket> out;
    auto ring = read_ring_file(scratch_ring);
    if (!ring) return out;
    // Signatures are compared as whole packets, so one that went into the scratch ring and came
    // back byte for byte is not taken for a new one.
    std::set<std::string> known;
    for (const Entry& sig : original.user_ids[user_id].signatures)
        known.insert(original.packets[sig.packet].bytes);
    for (const KeyBlock& block : ring->keys) {
        // The signer's key may be on the scratch ring too and is passed over by its key ID. The
        // target went in with a single user ID, so front() is the right one whatever its place in
        // the original block.
        if (block.facts.key_id != original.facts.key_id || block.user_ids.empty()) continue;
        for (const Entry& sig : block.user_ids.front().signatures) {
            const RawPacket& p = block.packets[sig.packet];
            int version = read_signature_facts(p).version;
            // PGP 2.x reads signatures of versions 2 and 3, so a version 4 one is dropped. If
            // nothing else was added, certify() reports a failure.
            if (known.count(p.bytes) == 0 && (version == 2 || version == 3))
                out.push_back(p);
        }
    }
    return out;
}

}  // namespace

// --- Listings ---

bool Pgp2Engine::list(const ListingWish& wish, ListedKeys& listed) {
    Pgp2Ring ring;
    if (!read_or_complain(session_, ring_, ring)) return false;
    std::unordered_map<std::uint64_t, std::string> prints;
    // Without this wish prints stays empty, the lookups below find nothing, and each key keeps the
    // fingerprint that key_of() gave it.
    if (wish.fingerprints) prints = fingerprints(session_, ring_);
    if (wish.signatures) listed.names = names_for(session_, ring, wish.names_from_default_ring);
    listed.keys = keys_of(ring);
    for (Key& key : listed.keys) {
        auto print = prints.find(key.key_id);
        if (print != prints.end()) key.fingerprint = print->second;
    }
    return true;
}

// Joins two readings of the same ring file: the packets as load_ring() gives them, and the results
// of check_certifications(). A signature is matched by key ID, user ID text, signer, date and
// class together, since no one of these alone tells two certifications apart.
bool Pgp2Engine::check(const ListingWish& wish, CheckedKeys& out) {
    ListedKeys listed;
    Pgp2Ring ring;
    if (!read_or_complain(session_, ring_, ring)) return false;
    auto checked = check_certifications(session_, ring_);
    if (!checked) return false;
    listed.names = names_for(session_, ring, false);
    listed.keys = keys_of(ring);
    for (Key& key : listed.keys) {
        for (UserId& uid : key.user_ids) {
            for (Signature& sig : uid.signatures) {
                // The class is kept as hex text and CheckKey wants a number: "10" becomes 16,
                // which is 0x10.
                int sig_class = static_cast<int>(std::strtol(sig.sig_class.c_str(), nullptr, 16));
                sig.check = take_check(
                    *checked, CheckKey{key.key_id, uid.text, sig.signer, sig.date, sig_class});
            }
        }
    }
    // The missing secret ring is mentioned only when the whole ring is checked, not when the user
    // searches for certain keys.
    if (wish.search.empty() && !ring.secret_ring_found) {
        listed.note = "\nCan't open secret key ring file '" + secret_ring_name(session_) + "'\n";
    }
    // The ring's own trust values stay: nothing is taken from a trust listing.
    out = checked_keys(std::move(listed.keys), {}, listed.names, wish.search);
    out.note = std::move(listed.note);
    return true;
}

bool Pgp2Engine::list_key_file(const std::string& path, ListedKeys& listed) {
    Pgp2Ring ring;
    ring.path = path;
    // A file that cannot be read leaves the ring without keys, and the listing still succeeds with
    // an empty list. The secret key IDs come from the user's own secret ring, not from this file.
    if (auto file = read_key_file(path)) ring.file = std::move(*file);
    ring.secret_ids = secret_key_ids(secret_ring_name(session_));
    listed.keys = keys_of(ring);
    listed.names = names_for(session_, ring, true);
    return true;
}

// --- Key commands ---

bool Pgp2Engine::load() {
    if (!read_or_complain(session_, ring_, ring_file_)) return false;
    rekey();
    return true;
}

void Pgp2Engine::rekey() {
    keys_ = keys_of(ring_file_);
}

std::vector<Signature> Pgp2Engine::signatures(KeyIndex key, std::size_t user_id) {
    return keys_[key].user_ids[user_id].signatures;
}

std::string Pgp2Engine::fingerprint(KeyIndex key) {
    // Worked out on the first call and kept for the later ones. A key without an entry gives an
    // empty string.
    if (!fingerprints_) fingerprints_ = fingerprints(session_, ring_);
    auto found = fingerprints_->find(keys_[key].key_id);
    return found == fingerprints_->end() ? std::string() : found->second;
}

// No text means that the change may go ahead. The three changes refused here are the ones whose
// overrides in the class just return false, so the two places have to be kept in step.
std::optional<std::string> Pgp2Engine::refusal(KeyChange change) const {
    switch (change) {
        case KeyChange::generate:
            return "\n\aThe key ring '" + ring_ +
                   "' is a PGP 2.x key ring.  A new key for it would\n"
                   "have to be a PGP 2.x (version 3) RSA key, and no program at hand can make\n"
                   "one: GnuPG 1.4, which carries out PGP 2.x rings, makes only OpenPGP\n"
                   "(version 4) keys, and PGP 2.x cannot read a ring that holds one.  Make\n"
                   "new keys in a GnuPG home of their own (a PGPPATH without PGP 2.x rings).\n";
        case KeyChange::add_user_id:
            return "\n\aA new user ID cannot be added to a PGP 2.x key here: it needs a\n"
                   "self-signature, and GnuPG 1.4 would make it on a ring it writes in its own\n"
                   "form.  Add it with PGP 2.x itself.\n";
        case KeyChange::change_passphrase:
            return "\n\aThe pass phrase of a PGP 2.x secret key cannot be changed here: GnuPG "
                   "1.4\nwould protect the key in a way that PGP 2.x cannot read.  Change it "
                   "with\nPGP 2.x itself.\n";
    }
    return std::nullopt;
}

bool Pgp2Engine::remove_key(KeyIndex key) {
    // The blocks behind the erased one move down a place, so a KeyIndex above this one names
    // another key afterwards: once key 2 is gone, the former key 3 is key 2.
    ring_file_.file.keys.erase(ring_file_.file.keys.begin() + static_cast<long>(key));
    rekey();
    return true;
}

bool Pgp2Engine::remove_user_id(KeyIndex key, std::size_t user_id) {
    // The user ID's signatures go with it. Left behind, they would be indexed under the user ID
    // before it, or under the key itself if there is none.
    auto [from, to] = user_id_span(block(key), user_id);
    erase_packets(block(key), from, to);
    rekey();
    return true;
}

// Reads, changes and writes the secret ring in one go, apart from ring_file_ and save(). It
// returns false for an unreadable ring, for a key that is not in it and for a failed write, but
// only the failed write is reported to the user here.
bool Pgp2Engine::remove_secret_key(const Key& key) {
    std::string secret_ring = secret_ring_name(session_);
    auto ring = read_ring_file(secret_ring);
    if (!ring) return false;
    std::uint64_t id = key.key_id;
    for (std::size_t i = 0; i < ring->keys.size(); ++i) {
        if (ring->keys[i].facts.key_id != id) continue;
        ring->keys.erase(ring->keys.begin() + static_cast<long>(i));
        if (save_secret_ring(secret_ring, *ring)) return true;
        session_.say("\n\aCannot write the secret key ring '" + secret_ring + "'.\n");
        return false;
    }
    return false;
}

bool Pgp2Engine::remove_signatures(KeyIndex key, std::size_t user_id,
                                   const std::vector<std::size_t>& chosen) {
    // From the last one back, so that the places of the others hold.
    std::set<std::size_t> wanted(chosen.begin(), chosen.end());
    // The set has sorted the places and dropped doubles; a place given twice would otherwise take
    // a second signature with it.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
        // The entry is looked up afresh on each pass, because erase_packets() rebuilds the index.
        // With 0 and 2 chosen, 2 goes first and 0 still names the same signature.
        const Entry& sig = block(key).user_ids[user_id].signatures[*it];
        erase_packets(block(key), sig.packet, sig.trust.value_or(sig.packet) + 1);
    }
    rekey();
    return true;
}

bool Pgp2Engine::set_owner_trust(KeyIndex key, OwnerTrust value) {
    std::uint8_t old = key_trust(block(key));
    std::uint8_t owner = trust::owner_unknown;
    // Ultimate trust builds the byte anew, carrying over just the disabled bit, and returns from
    // inside the switch. The other levels only pick a value for the common update below.
    switch (value) {
        case OwnerTrust::unknown:
            owner = trust::owner_unknown;
            break;
        case OwnerTrust::untrusted:
            owner = trust::owner_untrusted;
            break;
        case OwnerTrust::marginal:
            owner = trust::owner_marginal;
            break;
        case OwnerTrust::complete:
            owner = trust::owner_complete;
            break;
        case OwnerTrust::ultimate:
            // One's own key: an ultimately trusted introducer.
            set_key_trust(block(key), static_cast<std::uint8_t>((old & trust::disabled) |
                                                                trust::buckstop |
                                                                trust::owner_ultimate));
            rekey();
            return true;
    }
    // The old level is cleared before the new one goes in, since OR alone would mix the two. Bits
    // outside the mask, which say other things about the key, stay as they were.
    set_key_trust(block(key), static_cast<std::uint8_t>((old & ~trust::owner_mask) | owner));
    rekey();
    return true;
}

bool Pgp2Engine::set_disabled(KeyIndex key, bool disabled) {
    // Only the one bit changes, so a key that is disabled and enabled again still has its owner
    // trust.
    std::uint8_t old = key_trust(block(key));
    set_key_trust(block(key), static_cast<std::uint8_t>(disabled ? (old | trust::disabled)
                                                                 : (old & ~trust::disabled)));
    rekey();
    return true;
}

std::optional<std::string> Pgp2Engine::export_keys(const std::vector<KeyIndex>& keys) {
    // The trust packets hold the ring owner's own judgement and are left out. An empty list of
    // keys gives an empty string, not a missing value.
    std::string data;
    for (KeyIndex k : keys)
        data += block_without_trust(block(k));
    return data;
}

ScratchRings* Pgp2Engine::scratch_for(const std::string& packets) {
    // The packets themselves serve as the cache key. Another key, user ID or signer gives other
    // bytes and so new rings, while a further try with another pass phrase finds the same ones.
    if (scratch_ && scratch_packets_ == packets) return scratch_.get();
    scratch_ = std::make_unique<ScratchRings>();
    scratch_packets_ = packets;
    // After a failure nothing is kept, so the next call starts over instead of handing out
    // half-made rings.
    if (!prepare_scratch(session_, *scratch_, packets)) scratch_.reset();
    return scratch_.get();
}

std::string Pgp2Engine::secret_key_name(KeyIndex key) const {
    return "0x" + long_id(keys_[key].key_id);
}

PassphraseVerdict Pgp2Engine::certify(KeyIndex key, std::size_t user_id, KeyIndex signer,
                                      const std::string& passphrase) {
    const KeyBlock& target = block(key);
    // The target goes in with just the chosen user ID, because --sign-key works on all user IDs of
    // the key it is given.
    std::string packets = trimmed_block(target, {user_id});
    // gpg1 needs the signer's public key on the scratch ring as well. When a key signs itself it
    // is already there.
    if (signer != key) packets += trimmed_block(block(signer), all_user_ids(block(signer)));
    ScratchRings* scratch = scratch_for(packets);
    if (scratch == nullptr) return PassphraseVerdict::failed;
    // A user ID without a self-signature (every key of PGP 2.3a and 2.6.2)
    // gpg1 signs only as an expert, after a question it gets its yes to.
    GpgCall sign;
    sign.commands = "y\ny\n";
    sign.args = {"--yes",        "--expert",
                 "--pgp2",       "--local-user",
                 "0x" + long_id(keys_[signer].key_id), "--sign-key",
                 "0x" + long_id(target.facts.key_id)};
    PassphraseVerdict verdict =
        passphrase_verdict(run_gpg_with_passphrase(scratch->home, sign, passphrase));
    // Leaving here keeps the scratch rings, so the next pass phrase can be tried on them.
    if (verdict != PassphraseVerdict::accepted) return verdict;
    std::vector<RawPacket> added = new_signatures(scratch->public_ring(), target, user_id);
    // The signatures are copied out before this, as the reset ends the rings and the scratch
    // pointer with them. Another certification must not start from rings that already hold this
    // one.
    scratch_.reset();
    if (added.empty()) return PassphraseVerdict::failed;
    for (const RawPacket& sig : added)
        add_certification(block(key), user_id, sig, trust::signature_checked);
    rekey();
    return PassphraseVerdict::accepted;
}

PassphraseVerdict Pgp2Engine::revoke(KeyIndex key, const std::string& passphrase) {
    // gpg1 makes the compromise certificate on throw-away rings.
    const KeyBlock& own = block(key);
    std::vector<std::size_t> first_user_id;
    if (!own.user_ids.empty()) first_user_id.push_back(0);
    ScratchRings* scratch = scratch_for(trimmed_block(own, first_user_id));
    if (scratch == nullptr) return PassphraseVerdict::failed;
    GpgCall make;
    make.batch = false;  // gpg1 makes it only when not in batch mode
    make.commands = "y\n";
    make.args = {"--no-tty", "--pgp2",       "--yes",        "--output",
                 scratch->dir / "revoke.pgp", "--gen-revoke", "0x" + long_id(keys_[key].key_id)};
    PassphraseVerdict verdict =
        passphrase_verdict(run_gpg_with_passphrase(scratch->home, make, passphrase));
    if (verdict != PassphraseVerdict::accepted) return verdict;
    // gpg1 armors it whatever it is told.
    std::string made = read_whole_file(scratch->dir / "revoke.pgp").value_or("");
    scratch_.reset();
    // A binary packet has the top bit of its first byte set and armor text does not: 0x89 is taken
    // as it is, while 0x2D, a dash, is dearmored. If that fails the data is empty, no packet is
    // found, and the result is a failure.
    if (!made.empty() && (static_cast<unsigned char>(made[0]) & 0x80) == 0)
        made = openpgp::dearmor(made).value_or("");
    auto packets = read_ring_packets(made);
    if (!packets) return PassphraseVerdict::failed;
    for (const RawPacket& p : *packets) {
        // Class 0x20 is a key revocation. The first one found is put in and ends the loop.
        if (p.tag != tag_signature || read_signature_facts(p).sig_class != 0x20) continue;
        // It stands right after the key and its trust packet, with no trust
        // packet of its own.
        KeyBlock& b = block(key);
        // With the key at 0, its trust packet at 1 and an earlier certificate at 2, the new one
        // goes in at 3; with neither of them it goes in at 1. It has to come before the first user
        // ID, or index_block() would count it as a signature on that user ID.
        std::size_t at = b.key_trust.value_or(0) + 1;
        for (const Entry& sig : b.key_signatures)
            at = std::max(at, sig.trust.value_or(sig.packet) + 1);
        b.packets.insert(b.packets.begin() + static_cast<long>(at), p);
        index_block(b);
        rekey();
        return PassphraseVerdict::accepted;
    }
    return PassphraseVerdict::failed;
}

void Pgp2Engine::update_trust() {
    // The trust packets are filled in first, so that the pass below has one to write to for each
    // key, user ID and certification. That call needs its namespace, because this method hides the
    // function of the same name.
    for (KeyBlock& b : ring_file_.file.keys)
        add_missing_trust(b);
    pgp2::update_trust(ring_file_.file, trust_numbers(session_), ring_file_.secret_ids);
    rekey();
}

namespace {

// Each trust byte of the ring with the packet it belongs to: the key, a
// user ID of the key, a signature under a user ID of the key. A packet that
// came in later has none from before, so its trust byte is not counted.
template <typename Visit>
void each_trust_byte(const RingFile& ring, Visit visit) {
    // Each packet is named by its contents and not by its place, so the names still match after
    // other packets were added or removed. The letters k, u and s keep the three kinds apart, and
    // the key's bytes in front keep one user ID on two keys apart.
    for (const KeyBlock& block : ring.keys) {
        const std::string& key = block.packets[0].bytes;
        if (auto value = trust_value(block, block.key_trust)) visit("k" + key, *value);
        for (const UserIdEntry& uid : block.user_ids) {
            std::string user_id = "u" + key + block.packets[uid.entry.packet].bytes;
            if (auto value = trust_value(block, uid.entry.trust)) visit(user_id, *value);
            for (const Entry& sig : uid.signatures) {
                if (auto value = trust_value(block, sig.trust))
                    visit("s" + user_id + block.packets[sig.packet].bytes, *value);
            }
        }
    }
}

}  // namespace

void Pgp2Engine::start_counting() {
    // Needed because emplace does not replace an entry, so values from an earlier count would
    // stay.
    counted_from_.clear();
    each_trust_byte(ring_file_.file, [&](std::string where, std::uint8_t value) {
        counted_from_.emplace(std::move(where), value);
    });
}

int Pgp2Engine::trust_changes() const {
    int changes = 0;
    each_trust_byte(ring_file_.file, [&](const std::string& where, std::uint8_t value) {
        // A packet removed since the start is not visited, so it does not count either. Without
        // start_counting() the map is empty and the result is 0.
        auto before = counted_from_.find(where);
        if (before != counted_from_.end() && before->second != value) ++changes;
    });
    return changes;
}

bool Pgp2Engine::save(bool keep_backup) {
    bool saved =
        save_public_ring(session_, ring_, ring_file_.file, ring_file_.secret_ids, keep_backup);
    // Done whether or not the write succeeded, so that keys_ fits the blocks in both cases.
    rekey();
    if (!saved) session_.say("\n\aCannot write the key ring '" + ring_ + "'.\n");
    return saved;
}

// --- Message commands ---

MessageRing Pgp2Engine::message_ring() {
    return pgp2::load_message_ring(session_);
}

Production Pgp2Engine::make_product(const Plan& plan, Parties& parties,
                                    const std::string& written) {
    return pgp2::make_product(session_, home(), plan, parties, written);
}

}  // namespace pgp26::pgp2
