// The key commands' work on a GnuPG home, each a gpg call.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "bridge/regular_file.hpp"
#include "gnupg/gnupg_ring.hpp"
#include "gnupg/owner_trust.hpp"
#include "passphrases/key_unlock.hpp"

namespace pgp26 {

namespace {

// A missing status line, or one with too few fields, reads as 0, so callers can take counts
// without checking first.
long status_number(const StatusLine* line, std::size_t index) {
    if (line == nullptr || index >= line->args.size()) return 0;
    return std::strtol(line->args[index].c_str(), nullptr, 10);
}

// gpg stores a revocation certificate for every key it generates, with its
// armor lines behind a ':' so that it cannot be imported by mistake.
std::optional<std::string> stored_revocation(const Session& session, const Key& key) {
    auto text =
        read_regular_file(join_path(session.pgp_path, "openpgp-revocs.d/" + key.fingerprint + ".rev"));
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        // Only the armor lines change: ":-----BEGIN" becomes "-----BEGIN". The explanatory text
        // around them is kept, as gpg skips what stands before the armor.
        if (line.compare(0, 6, ":-----") == 0) line.erase(0, 1);
        out << line << "\n";
    }
    return out.str();
}

}  // namespace

// The base class is set up first and takes ring by move, so home_ must be made from ring_ and not
// from the emptied parameter.
GnupgRing::GnupgRing(Session& session, std::string ring)
    : RingEngine(session, std::move(ring)), home_(session.gpg_for(ring_)) {}

bool GnupgRing::succeeded(const GpgResult& result) const {
    if (result.ok()) return true;
    session_.gpg_failed(home_, result);
    return false;
}

// Replaces keys_ whole, so a KeyIndex taken before a successful load may name another key after
// it. When the listing fails, the old keys_ and signed_ stay as they were.
bool GnupgRing::load() {
    RingListing listing = list_ring(session_, ring_, Listing::trust);
    if (!listing.ok) {
        std::fprintf(stderr, "%s\n", listing.error.c_str());
        return false;
    }
    keys_ = std::move(listing.keys);
    // The signatures kept from earlier listings may be out of date as well; signed_key fetches
    // them again when asked.
    signed_.clear();
    return true;
}

void GnupgRing::update_trust() {
    load();
}

// Lists a key's signatures at the first request and keeps them by fingerprint, which outlives a
// change of index. The pointer holds until load() clears signed_ or remove_signatures erases the
// entry.
const Key* GnupgRing::signed_key(KeyIndex key) {
    const std::string& fingerprint = keys_[key].fingerprint;
    auto found = signed_.find(fingerprint);
    if (found == signed_.end()) {
        RingListing sigs = list_ring(session_, ring_, Listing::signatures, {fingerprint});
        // Nothing is kept for a failed listing, so the next request asks gpg again.
        if (sigs.keys.empty()) return nullptr;
        found = signed_.emplace(fingerprint, std::move(sigs.keys.front())).first;
    }
    return &found->second;
}

std::vector<Signature> GnupgRing::signatures(KeyIndex key, std::size_t user_id) {
    // In gpg's order, which is also the order in which gpg's delsig offers
    // them. A signature carries its signer's owner trust when the signer's
    // own key is fully valid.
    const Key* listed = signed_key(key);
    if (listed == nullptr || user_id >= listed->user_ids.size()) return {};
    std::vector<Signature> out = listed->user_ids[user_id].signatures;
    for (Signature& sig : out) {
        // A signer that is not on the ring leaves the signature's trust as the listing gave it.
        for (const Key& signer : keys_) {
            if (signer.key_id != sig.signer) continue;
            // 'f' is full and 'u' ultimate validity. A signer with validity 'm' and owner trust
            // 'f' therefore yields '-', not 'f'.
            bool valid = signer.validity == 'f' || signer.validity == 'u';
            sig.trust = valid ? signer.owner_trust : '-';
            sig.on_trust_path = valid;
            break;
        }
    }
    return out;
}

bool GnupgRing::remove_key(KeyIndex key) {
    // gpg keeps no public key apart from its secret key: both go together.
    GpgCall del;
    // gpg refuses --delete-keys while the secret key is still there, hence the other command.
    // Nothing is reloaded here, so key indexes hold until the next load().
    del.args = {"--yes",
                keys_[key].has_secret ? "--delete-secret-and-public-keys" : "--delete-keys",
                keys_[key].fingerprint};
    return succeeded(run_gpg(home_, del));
}

// user_id counts from 0 and gpg's "uid" from 1, so index 0 selects "uid 1". The one "y" answers
// gpg's question about deluid.
bool GnupgRing::remove_user_id(KeyIndex key, std::size_t user_id) {
    GpgCall del;
    del.commands = "y\n";
    del.args = {"--edit-key", keys_[key].fingerprint, "uid", std::to_string(user_id + 1),
                "deluid", "save"};
    return succeeded(run_gpg(home_, del));
}

bool GnupgRing::remove_signatures(KeyIndex key, std::size_t user_id,
                                  const std::vector<std::size_t>& chosen) {
    std::vector<Signature> sigs = signatures(key, user_id);
    std::set<std::size_t> wanted(chosen.begin(), chosen.end());
    std::string answers;
    // gpg asks about each signature in turn, so the kept ones need their "n" too, or later answers
    // would meet the wrong signature. With three signatures, the second a self-signature and the
    // only one chosen, the answers are "n", "y", "y", "n".
    for (std::size_t s = 0; s < sigs.size(); ++s) {
        bool self = sigs[s].signer == keys_[key].key_id;
        // gpg asks once more before it deletes a self-signature.
        answers += wanted.count(s) == 0 ? "n\n" : (self ? "y\ny\n" : "y\n");
    }
    GpgCall del;
    del.commands = answers;
    del.args = {"--edit-key", keys_[key].fingerprint, "uid", std::to_string(user_id + 1),
                "delsig",     "save"};
    // Dropped whether or not gpg succeeds, so that the next signatures() shows what is really on
    // the ring.
    signed_.erase(keys_[key].fingerprint);
    return succeeded(run_gpg(home_, del));
}

bool GnupgRing::set_owner_trust(KeyIndex key, OwnerTrust trust) {
    const std::string& fingerprint = keys_[key].fingerprint;
    auto stored = stored_owner_trust(home_, fingerprint);
    // The disabled flag shares one stored number with the owner trust. Writing the trust alone
    // would enable a disabled key again, so the flag is read first and put back.
    int disabled_bit = stored ? (*stored & disabled_owner_trust) : 0;
    if (!store_owner_trust(home_, fingerprint, owner_trust_value(trust) | disabled_bit))
        return false;
    // One key's owner trust can change the validity of the keys it signed, so the whole ring is
    // listed again.
    return load();
}

bool GnupgRing::set_disabled(KeyIndex key, bool disabled) {
    GpgCall edit;
    // The flag lives in the trust database, which gpg changes at once; there is no key change to
    // save, so "quit" is enough.
    edit.args = {"--edit-key", keys_[key].fingerprint, disabled ? "disable" : "enable", "quit"};
    return succeeded(run_gpg(home_, edit)) && load();
}

std::optional<std::string> GnupgRing::export_keys(const std::vector<KeyIndex>& keys) {
    GpgCall exp;
    // Without export-local-sigs gpg leaves out signatures marked as not exportable. keys must not
    // be empty: --export without names means the whole ring.
    exp.args = {"--export-options", "export-local-sigs", "--export"};
    for (KeyIndex k : keys)
        exp.args.push_back(keys_[k].fingerprint);
    GpgResult result = run_gpg(home_, exp);
    if (!succeeded(result) || result.out.empty()) return std::nullopt;
    return std::move(result.out);
}

KeysAdded GnupgRing::add_key_file(const std::string& key_file) {
    KeysAdded added;
    // The key IDs on the ring before the import are the only way to tell new keys afterwards, so
    // they are collected before gpg runs.
    std::set<std::uint64_t> before;
    if (file_exists(ring_)) {
        for (const Key& k : list_ring(session_, ring_, Listing::keys).keys)
            before.insert(k.key_id);
    }
    GpgCall import;
    import.args = {"--import", absolute_path(key_file)};
    GpgResult result = run_gpg(home_, import);
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home_, result).c_str());
        return added;
    }
    // The fields used of IMPORT_RES are 0 keys considered, 2 imported, 5 new user IDs, 7 new
    // signatures, 8 new revocations and 14 version 3 keys skipped. The exit status is not
    // consulted: these counts decide the outcome.
    const StatusLine* counts = result.find("IMPORT_RES");
    long considered = status_number(counts, 0);
    long v3_skipped = status_number(counts, 14);
    // Set before the early return below, so that a file with nothing but version 3 keys still gets
    // its explanation.
    if (v3_skipped > 0) {
        added.note = "\nPGP 2.x (version 3) keys cannot be used with GnuPG: " +
                     std::to_string(v3_skipped) + " skipped.\n";
    }
    if (counts == nullptr || considered == 0) {
        added.outcome = KeysAdded::Outcome::no_keys;
        return added;
    }
    added.keys = status_number(counts, 2);
    added.user_ids = status_number(counts, 5);
    added.signatures = status_number(counts, 7);
    added.revocations = status_number(counts, 8);
    if (!load()) return added;
    std::vector<std::string> wanted;
    for (const Key& k : keys_) {
        // A key that was there already adds to the counts when it gains a signature, but it is not
        // an item.
        if (before.count(k.key_id) != 0) continue;
        AddedItem item;
        item.key = k;
        added.items.push_back(std::move(item));
        added.new_keys.push_back(k.key_id);
        wanted.push_back(k.fingerprint);
    }
    // "Checking signatures...": the new keys with those of their signatures
    // whose signer is on the ring, each checked by gpg.
    added.names = names();
    if (!wanted.empty()) {
        for (Key& key : list_ring(session_, ring_, Listing::checked_signatures, wanted).keys) {
            Key shown = key;
            // The signatures of all user IDs are gathered under the first one. A key with user IDs
            // A and B, each signed once by a signer on the ring, is shown as A with two
            // signatures. The min keeps resize from inventing an empty user ID.
            shown.user_ids.resize(std::min<std::size_t>(shown.user_ids.size(), 1));
            if (shown.user_ids.empty()) continue;
            shown.user_ids.front().signatures.clear();
            for (const UserId& uid : key.user_ids) {
                for (const Signature& sig : uid.signatures) {
                    if (added.names.count(sig.signer) != 0)
                        shown.user_ids.front().signatures.push_back(sig);
                }
            }
            if (!shown.user_ids.front().signatures.empty()) added.checked.push_back(shown);
        }
    }
    bool anything = added.keys + added.user_ids + added.signatures + added.revocations > 0;
    added.outcome = anything ? KeysAdded::Outcome::added : KeysAdded::Outcome::nothing_new;
    return added;
}

PassphraseVerdict GnupgRing::certify(KeyIndex key, std::size_t user_id, KeyIndex signer,
                                     const std::string& passphrase) {
    // Only the user ID that was asked for.
    GpgCall sign;
    // The "!" makes gpg use exactly this key and not choose a subkey of it.
    sign.args = {"--yes", "--local-user", keys_[signer].fingerprint + "!", "--quick-sign-key",
                 keys_[key].fingerprint, keys_[key].user_ids[user_id].text};
    GpgResult result = run_gpg_with_passphrase(home_, sign, passphrase);
    PassphraseVerdict verdict = passphrase_verdict(result);
    // Only this verdict is reported here; the others go back to the caller without a message.
    if (verdict == PassphraseVerdict::failed) session_.gpg_failed(home_, result);
    return verdict;
}

PassphraseVerdict GnupgRing::revoke(KeyIndex key, const std::string& passphrase) {
    const Key& k = keys_[key];
    // The pass phrase is tried with a signature into memory first: a stored
    // certificate needs none.
    GpgCall probe;
    probe.input = std::string("pgp pass phrase check\n");
    // The signed output is thrown away; only the verdict on the pass phrase counts.
    probe.args = {"--local-user", k.fingerprint + "!", "--output", "-", "--sign"};
    PassphraseVerdict verdict = passphrase_verdict(run_gpg_with_passphrase(home_, probe, passphrase));
    if (verdict != PassphraseVerdict::accepted) return verdict;
    std::optional<std::string> certificate = stored_revocation(session_, k);
    if (!certificate) {
        // No stored certificate: have gpg make one (reason 0, no description).
        GpgCall make;
        // The answers in order: yes, make a certificate; reason 0; an empty line that ends the
        // description; yes, it is right.
        make.commands = "y\n0\n\ny\n";
        make.args = {"--gen-revoke", k.fingerprint};
        GpgResult made = run_gpg_with_passphrase(home_, make, passphrase);
        if (!succeeded(made) || made.out.empty()) return PassphraseVerdict::failed;
        certificate = std::move(made.out);
    }
    GpgCall import;
    import.input = *certificate;
    import.args = {"--import"};
    // Making a certificate does not revoke anything by itself; the key on the ring is revoked by
    // importing it.
    return succeeded(run_gpg(home_, import)) ? PassphraseVerdict::accepted
                                             : PassphraseVerdict::failed;
}

bool GnupgRing::add_user_id(KeyIndex key, const std::string& user_id, bool primary,
                            const std::string& passphrase) {
    const Key& k = keys_[key];
    std::string fingerprint = k.fingerprint;
    // Noted before the call, because afterwards the new user ID may stand first. Adding B to a key
    // with A and primary false makes A the wanted one, and A is set primary again if the new
    // listing begins with B.
    std::string current = k.user_ids.empty() ? std::string() : k.user_ids.front().text;
    GpgCall add;
    add.args = {"--quick-add-uid", fingerprint, user_id};
    if (!succeeded(run_gpg_with_passphrase(home_, add, passphrase))) return false;
    // gpg may make the newest user ID primary: put the wanted one first
    // unless it is already. A new self-signature must be newer than the
    // one just made, and gpg's signature times count in seconds.
    std::string wanted = primary ? user_id : current;
    RingListing now = list_ring(session_, ring_, Listing::keys, {fingerprint});
    bool in_place = !now.keys.empty() && !now.keys.front().user_ids.empty() &&
                    now.keys.front().user_ids.front().text == wanted;
    if (!in_place) {
        // 1100 ms is more than a full second, so the time stamp is sure to move on: a signature
        // made at 10.95 s is followed by one at 12.05 s at the earliest, stamped 10 and 12.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        GpgCall set;
        set.args = {"--quick-set-primary-uid", fingerprint, wanted};
        if (!succeeded(run_gpg_with_passphrase(home_, set, passphrase))) return false;
    }
    return load();
}

bool GnupgRing::change_passphrase(KeyIndex key, const std::string& old_passphrase,
                                  const std::string& new_passphrase) {
    // gpg asks on the command pipe for the old pass phrase (not for an
    // unprotected key), then for the new one.
    GpgCall change;
    // An empty old pass phrase sends one line, the new one; otherwise the old goes first. An extra
    // empty line would be taken as the new pass phrase.
    change.commands = (old_passphrase.empty() ? "" : old_passphrase + "\n") + new_passphrase + "\n";
    change.args = {"--pinentry-mode", "loopback", "--change-passphrase", keys_[key].fingerprint};
    // With the old pass phrase still in the agent's cache gpg would not ask for it, and the first
    // line would answer the wrong question. The second call keeps the agent from holding on to
    // either one.
    empty_agent_cache(home_);
    bool ok = succeeded(run_gpg(home_, change));
    empty_agent_cache(home_);
    // The answers contain both pass phrases. The result is held in ok so that this step is reached
    // after a failure too.
    wipe_secret(change.commands.value());
    return ok;
}

bool GnupgRing::generate(long bits, const std::string& user_id, const std::string& passphrase) {
    GpgCall gen;
    // Makes a single RSA key that signs, certifies and encrypts, without a subkey and without an
    // expiry date; 2048 bits gives "rsa2048". With --yes a user ID that is on the ring already is
    // no obstacle.
    gen.args = {"--yes", "--quick-generate-key", user_id, "rsa" + std::to_string(bits),
                "sign,cert,encr", "never"};
    GpgResult result = run_gpg_with_passphrase(home_, gen, passphrase);
    // A clean exit is not enough: gpg must also have reported KEY_CREATED.
    return succeeded(result) && result.has("KEY_CREATED");
}

}  // namespace pgp26
