// -ke: the owner trust of someone else's key; one's own key as an
// ultimately trusted introducer, a new user ID, a new pass phrase.
#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "keys/trust_questions.hpp"
#include "passphrases/key_unlock.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

int edit_error(const Session& session) {
    return command_error(session, "Keyring edit error.", exit_code::keyring_edit);
}

// The trust display: the key, its owner's trust, and per user ID ("Also
// known as:" for the further ones) its validity and the certifications by
// keys on the ring, the key's own among them.
std::string trust_display(RingEngine& engine, KeyIndex index) {
    // The index has to be valid. Certifications by signers missing from the names map are skipped,
    // so a user ID may show its validity with no lines below it.
    const Key& key = engine.keys()[index];
    SignerNames names = engine.names();
    std::string display = "\nKey for user ID: " + first_user_id(key) + "\n" +
                          std::to_string(key.bits) + "-bit key, key ID " +
                          short_key_id(key.key_id) + ", created " + format_date(key.created) +
                          "\n" + owner_sentence(key.owner_trust);
    for (std::size_t u = 0; u < key.user_ids.size(); ++u) {
        if (u > 0) display += "\nAlso known as: " + key.user_ids[u].text + "\n";
        display += validity_sentence(key.user_ids[u].validity);
        for (const Signature& sig : engine.signatures(index, u)) {
            auto name = names.find(sig.signer);
            if (name == names.end()) continue;
            display += "  " + certification_word(sig) + " certification from:\n  " +
                       name->second + "\n";
        }
    }
    return display;
}

// Shows the present trust, asks for a new one, and lets the maintenance questions follow the
// change, since a new owner trust can alter the validity of other keys. The value returned on
// success is a count, so a nonzero exit code here does not by itself mean failure.
int edit_owner_trust(Session& session, RingEngine& engine, KeyIndex index) {
    session.say("\nNo secret key available.  Editing public key trust parameter.\n");
    // Copied so that the texts built from it do not depend on the engine's list.
    const Key key = engine.keys()[index];
    session.say(trust_display(engine, index) + "Current trust for this key's owner is: " +
                std::string(owner_trust_word(key.owner_trust)) + "\n");
    auto trust = owner_trust_answer(session.console->ask(owner_trust_question(first_user_id(key))));
    if (!trust) return exit_code::ok;  // anything else leaves the trust as it was
    if (!engine.set_owner_trust(index, *trust)) return edit_error(session);
    // PGP's exit code counts what its maintenance pass changes after that;
    // it rewrites the ring in place (no .bak).
    engine.start_counting();
    ask_about_new_introducers(session, engine);
    if (!engine.save(false)) return edit_error(session);
    session.say("Public key ring updated.\n");
    return engine.trust_changes();
}

// Unlocks the key first, then offers the three changes one after another, each with No as the
// default. The phrase from the unlock is handed on to the user ID and pass phrase steps, so it is
// asked for once. An error in one step returns at once and skips the later ones.
int edit_own_key(Session& session, RingEngine& engine, KeyIndex index) {
    const Key key = engine.keys()[index];
    KeyUnlock unlock =
        unlock_own_key(session, engine.home(), engine.secret_key_name(index), key, true);
    if (!unlock.ok) return edit_error(session);
    bool changed = false;
    bool public_ring_changed = false;
    if (key.owner_trust != 'u' &&
        session.console->ask_yes_no("\nUse this key as an ultimately-trusted introducer (y/N)? ",
                                    false)) {
        if (!engine.set_owner_trust(index, OwnerTrust::ultimate)) return edit_error(session);
        changed = true;
        // Only a ring that holds its own trust values needs the maintenance pass and the save
        // further down; otherwise the flag stays false and both are skipped.
        public_ring_changed = engine.trust_in_ring();
    }
    session.say("\nCurrent user ID: " + first_user_id(key));
    bool new_uid = false;
    if (session.console->ask_yes_no("\nDo you want to add a new user ID (y/N)? ", false)) {
        // The engine is asked whether it can do this before the user types anything, and its
        // reason is shown if it refuses.
        if (auto why = engine.refusal(KeyChange::add_user_id)) {
            session.say(*why);
            return edit_error(session);
        }
        std::string uid = session.console->ask("\nEnter the new user ID: ");
        // An empty answer ends the command with the edit error; it does not mean going on to the
        // pass phrase question.
        if (uid.empty()) return edit_error(session);
        bool primary = session.console->ask_yes_no(
            "\nMake this user ID the primary user ID for this key (y/N)? ", false);
        if (!engine.add_user_id(index, uid, primary, unlock.passphrase)) return edit_error(session);
        new_uid = changed = true;
    }
    if (session.console->ask_yes_no("\nDo you want to change your pass phrase (y/N)? ", false)) {
        if (auto why = engine.refusal(KeyChange::change_passphrase)) {
            session.say(*why);
            return edit_error(session);
        }
        auto new_passphrase = read_new_passphrase(session);
        if (!new_passphrase) return edit_error(session);
        // The old phrase is still the one that opened the key, as adding a user ID does not alter
        // it.
        bool ok = engine.change_passphrase(index, unlock.passphrase, *new_passphrase);
        // Wiped before the result is tested, so the new phrase is cleared on failure as well as on
        // success.
        wipe_secret(*new_passphrase);
        if (!ok) return edit_error(session);
        changed = true;
    }
    // Reached with three declined offers, or two when the key was already ultimately trusted.
    // Nothing is saved or reported as updated.
    if (!changed) {
        session.say("(No changes will be made.)\n");
        return exit_code::ok;
    }
    // A new user ID or pass phrase alone does not lead to this save; it serves the trust change.
    // Counting begins here so that the pass is measured from the ring as already edited.
    if (public_ring_changed) {
        engine.start_counting();
        ask_about_new_introducers(session, engine);
        if (!engine.save(false)) return edit_error(session);
    }
    session.say("\nSecret key ring updated...\n");
    // With just a new pass phrase both flags are false, and the second message is shown.
    session.say(new_uid || public_ring_changed ? "Public key ring updated.\n"
                                               : "(No need to update public key ring)\n");
    return engine.trust_changes();
}

}  // namespace

// Finds and shows the key, then chooses the path by whether its secret key is present: without it
// the owner's trust is edited, with it the key itself.
int edit_key(Session& session, RingEngine& engine) {
    KeyTarget t;
    if (auto exit = load_target(session, engine, t, false, exit_code::keyring_edit)) return *exit;
    session.say("\nEditing userid \"" + t.search + "\" in key ring: '" + engine.ring() + "'.\n");
    if (!t.index) {
        say_key_not_found(session, engine.ring());
        return edit_error(session);
    }
    const Key& key = engine.keys()[*t.index];
    session.say(show_key_block(key));
    // Tested before the choice of path, so a revoked key can be edited in neither way, one's own
    // included.
    if (key.revoked) {
        session.say("\n\aThis key has been revoked by its owner.\n");
        return edit_error(session);
    }
    if (!key.has_secret) return edit_owner_trust(session, engine, *t.index);
    return edit_own_key(session, engine, *t.index);
}

}  // namespace pgp26
