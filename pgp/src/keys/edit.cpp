/*
 * Edits a key in one of two ways, chosen by whether its secret part is present. For a key without
 * one it shows how the key is certified and stores a new owner trust; for the user's own key it
 * unlocks the key and then offers ultimate trust, a new user ID and a new pass phrase, in that
 * order. Changes are stored step by step, so an error in a later step leaves the earlier ones in
 * place. Both ways read the stored owner trust before writing it, because the same number also
 * holds the disabled bit.
 */
#include <chrono>
#include <thread>
#include <unordered_map>

#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "keys/owner_trust.hpp"
#include "passphrases/key_unlock.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

int edit_error(const Session& session) {
    session.say("\n\aKeyring edit error. ");
    return session.fail(exit_code::keyring_edit);
}

// PGP's sentence about how far the key's owner is trusted as an introducer;
// none while the trust is undefined.
std::string owner_sentence(char owner_trust) {
    // The letters are those of gpg's trust listing. The empty result of the default case lets
    // trust_display append it without a test.
    switch (owner_trust) {
        case 'u':
            return "This user is ultimately trusted to certify other keys.\n";
        case 'f':
            return "This user is completely trusted to certify other keys.\n";
        case 'm':
            return "This user is generally trusted to certify other keys.\n";
        case 'n':
            return "This user is untrusted to certify other keys.\n";
        default:
            return {};
    }
}

// The word before "certification from:": the signer's owner trust, when
// the signer's own key is fully valid.
std::string certification_word(const Key& signer) {
    // A signer who is not fully valid is sent to the default case: validity 'm' with owner trust
    // 'f' gives "Questionable", while validity 'u' with owner trust 'f' gives "Completely
    // trusted".
    bool valid = signer.validity == 'f' || signer.validity == 'u';
    switch (valid ? signer.owner_trust : '-') {
        case 'u':
            return "Axiomatically trusted";
        case 'f':
            return "Completely trusted";
        case 'm':
            return "Generally trusted";
        case 'n':
            return "Untrusted";
        default:
            return "Questionable";
    }
}

// The trust display: the key, its owner's trust, and per user ID its
// validity and the certifications by keys on the ring (not the key's own).
std::string trust_display(const Session& session, const KeyTarget& t, const Key& key) {
    // The map points into t.listing.keys, so that list must not change while the map is in use.
    // When two keys share an ID, emplace keeps the first.
    std::unordered_map<std::uint64_t, const Key*> by_id;
    for (const Key& k : t.listing.keys)
        by_id.emplace(k.key_id, &k);
    // A second listing, limited to this key, supplies the signatures; the signers' trust still
    // comes from t.listing. If it yields no key, the display keeps the validity sentences and
    // leaves out the certifications.
    RingListing sigs = list_ring(session, t.ring, Listing::signatures, {key.fingerprint});
    const Key* signed_key = sigs.keys.empty() ? nullptr : &sigs.keys.front();
    std::string display = show_key_block(key) + owner_sentence(key.owner_trust);
    for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
        display += validity_sentence(key.user_ids[i].validity);
        // The two listings are matched by position, so a user ID beyond the end of the second one
        // gets its validity sentence only.
        if (signed_key == nullptr || i >= signed_key->user_ids.size()) continue;
        for (const Signature& sig : signed_key->user_ids[i].signatures) {
            auto signer = by_id.find(sig.signer);
            if (sig.signer == key.key_id || signer == by_id.end()) continue;
            const UserId* name = primary_user_id(*signer->second);
            display += "  " + certification_word(*signer->second) + " certification from:\n  " +
                       (name != nullptr ? name->text : std::string()) + "\n";
        }
    }
    return display;
}

int edit_owner_trust(Session& session, const KeyTarget& t, const Key& key) {
    session.say("\nNo secret key available.  Editing public key trust parameter.\n");
    std::string display = trust_display(session, t, key);
    display += "\nCurrent trust for this key's owner is: " +
               std::string(owner_trust_word(key.owner_trust)) + "\n";
    session.say(display);
    const UserId* uid = primary_user_id(key);
    std::string answer =
        session.console->ask(owner_trust_question(uid != nullptr ? uid->text : std::string()));
    // Only the first character of the answer counts, and an empty line is passed on as a zero
    // character.
    auto value = trust_for_answer(answer.empty() ? '\0' : answer[0]);
    if (!value) return exit_code::ok;  // anything else leaves the trust as it was
    auto stored = stored_owner_trust(t.home, key.fingerprint);
    // Bit 128 marks the key as disabled and must survive the write, or a new trust would also
    // enable the key. With 133 stored and a new value of 4, 133 & 128 is 128 and 132 is written.
    int disabled_bit = stored ? (*stored & 128) : 0;
    if (!store_owner_trust(t.home, key.fingerprint, *value | disabled_bit))
        return edit_error(session);
    session.say("Public key ring updated.\n");
    return exit_code::ok;
}

int edit_own_key(Session& session, const KeyTarget& t, const Key& key) {
    // The unlock comes before the questions because adding a user ID and changing the pass phrase
    // both need the pass phrase it returns.
    KeyUnlock unlock = unlock_own_key(session, t.home, key, true);
    if (!unlock.ok) return edit_error(session);
    bool changed = false;
    // A key that is already ultimately trusted skips the question; a "no" leaves its trust
    // untouched.
    if (key.owner_trust != 'u' &&
        session.console->ask_yes_no("\nUse this key as an ultimately-trusted introducer (y/N)? ",
                                    false)) {
        auto stored = stored_owner_trust(t.home, key.fingerprint);
        // 6 is gpg's level for ultimate trust. A disabled key keeps its bit here too: 6 | 128
        // stores 134.
        if (!store_owner_trust(t.home, key.fingerprint, 6 | (stored ? (*stored & 128) : 0)))
            return edit_error(session);
        changed = true;
    }
    const UserId* current = primary_user_id(key);
    // Copied before the add, as this is the user ID to put back in first place when the new one is
    // not to be primary.
    std::string current_text = current != nullptr ? current->text : std::string();
    session.say("\nCurrent user ID: " + current_text);
    bool new_uid = false;
    if (session.console->ask_yes_no("\nDo you want to add a new user ID (y/N)? ", false)) {
        std::string uid = session.console->ask("\nEnter the new user ID: ");
        // An empty name ends the whole command with an error, without going on to the pass phrase.
        if (uid.empty()) return edit_error(session);
        bool primary = session.console->ask_yes_no(
            "\nMake this user ID the primary user ID for this key (y/N)? ", false);
        GpgCall add;
        add.args = {"--quick-add-uid", key.fingerprint, uid};
        if (!gpg_succeeded(session, run_gpg_with_passphrase(t.home, add, unlock.passphrase),
                           t.home))
            return edit_error(session);
        // gpg may make the newest user ID primary: put the wanted one first
        // unless it is already. A new self-signature must be newer than the
        // one just made, and gpg's signature times count in seconds.
        std::string wanted = primary ? uid : current_text;
        // The listing is read again because key still describes the ring before the add. If "A"
        // was current, "B" was added as not primary and the ring now starts with "B", gpg is told
        // to make "A" primary.
        RingListing now = list_ring(session, t.ring, Listing::keys, {key.fingerprint});
        // An empty listing counts as not in place, so the primary user ID is then set explicitly.
        bool in_place = !now.keys.empty() && !now.keys.front().user_ids.empty() &&
                        now.keys.front().user_ids.front().text == wanted;
        if (!in_place) {
            // More than a full second, so the clock surely reaches a later whole second: a
            // signature made at 10.95 counts as 10, and the next, at 12.05 or later, as 12 or
            // more.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            GpgCall set;
            set.args = {"--quick-set-primary-uid", key.fingerprint, wanted};
            if (!gpg_succeeded(session, run_gpg_with_passphrase(t.home, set, unlock.passphrase),
                               t.home))
                return edit_error(session);
        }
        new_uid = changed = true;
    }
    if (session.console->ask_yes_no("\nDo you want to change your pass phrase (y/N)? ", false)) {
        auto fresh = read_new_passphrase(session);
        if (!fresh) return edit_error(session);
        // gpg asks on the command pipe for the old pass phrase (not for an
        // unprotected key), then for the new one.
        GpgCall change;
        // Old "a" and new "b" give "a\nb\n"; an unprotected key gives just "b\n". An extra empty
        // line there would be read as the new pass phrase.
        change.commands =
            (unlock.passphrase.empty() ? "" : unlock.passphrase + "\n") + *fresh + "\n";
        // Loopback mode makes gpg take the pass phrases from the pipe instead of opening a
        // pinentry window.
        change.args = {"--pinentry-mode", "loopback", "--change-passphrase", key.fingerprint};
        // If the agent still held the old pass phrase, gpg would not ask for it, and the first
        // line sent would be taken for the new one. Emptying the cache again afterwards keeps the
        // agent from holding on to what this call used.
        empty_agent_cache(t.home);
        bool ok = gpg_succeeded(session, run_gpg(t.home, change), t.home);
        empty_agent_cache(t.home);
        // Both secrets are wiped before the result is tested, so the failure path clears them as
        // well.
        wipe_secret(change.commands.value());
        wipe_secret(*fresh);
        if (!ok) return edit_error(session);
        changed = true;
    }
    if (!changed) {
        session.say("(No changes will be made.)\n");
        return exit_code::ok;
    }
    session.say("\nSecret key ring updated...\n");
    // Only a new user ID selects the first message; a change of trust or pass phrase alone selects
    // the second.
    session.say(new_uid ? "Public key ring updated.\n" : "(No need to update public key ring)\n");
    return exit_code::ok;
}

}  // namespace

int edit_key(Session& session) {
    KeyTarget t;
    // Disabled keys are not included, so a search that matches only a disabled key ends as not
    // found.
    if (auto code = load_target(session, t, 1, false, exit_code::keyring_edit)) return *code;
    session.say("\nEditing userid \"" + t.search + "\" in key ring: '" + t.ring + "'.\n");
    if (t.key == nullptr) {
        say_key_not_found(session, t.ring);
        return edit_error(session);
    }
    const Key& key = *t.key;
    // A revoked key is turned away before either way of editing can begin.
    if (key.revoked) {
        session.say(show_key_block(key) + "\n\aThis key has been revoked by its owner.\n");
        return edit_error(session);
    }
    // This branch leaves before the key is shown below, because trust_display begins with the same
    // key block.
    if (!key.has_secret) return edit_owner_trust(session, t, key);
    session.say(show_key_block(key));
    return edit_own_key(session, t, key);
}

}  // namespace pgp26
