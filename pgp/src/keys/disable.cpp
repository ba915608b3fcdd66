// -kd: one's own key revoked by a compromise certificate, or a key
// disabled or enabled again.
#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "keys/trust_questions.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

// Offers the revocation first when the secret key is there, and goes on to disabling or enabling
// if that is declined or does not apply. A key not found, a declined question and a failed step
// all give the key signature exit code; success gives the number of trust changes.
int disable_key(Session& session, RingEngine& engine) {
    KeyTarget t;
    if (auto exit = load_target(session, engine, t, true, exit_code::key_signature)) return *exit;
    if (!t.index) {
        say_key_not_found(session, engine.ring());
        return session.fail(exit_code::key_signature);
    }
    // A copy, because its fields are still needed after the engine has been asked to change the
    // ring.
    const Key key = engine.keys()[*t.index];
    session.say(show_key_block(key));
    if (key.revoked) session.say("Key has been revoked.\n");
    if (key.disabled) session.say("Key is disabled.\n");

    if (key.has_secret &&
        session.console->ask_yes_no("\nDo you want to permanently revoke your public key\n"
                                    "by issuing a secret key compromise certificate\nfor \"" +
                                        first_user_id(key) + "\" (y/N)? ",
                                    false)) {
        // Tested after the Yes, so a second revocation ends with the ok code and without asking
        // for the pass phrase or saving.
        if (key.revoked) {
            session.say("This key has already been revoked.\n");
            return exit_code::ok;
        }
        // PGP's exit code: the trust values its maintenance pass changes.
        engine.start_counting();
        // The callback is the revocation itself: a phrase counts as right when engine.revoke
        // succeeds with it, so no separate step follows the unlock.
        UnlockOutcome outcome = unlock_secret_key(
            session, secret_key_dialogue(&key),
            [&](const std::string& phrase) { return engine.revoke(*t.index, phrase); });
        if (outcome != UnlockOutcome::unlocked)
            return command_error(session, "Key signature error.", exit_code::key_signature);
        session.say("Just a moment....");
        session.say("\nKey compromise certificate created.\n");
        ask_about_new_introducers(session, engine);
        if (!engine.save(true))
            return command_error(session, "Key signature error.", exit_code::key_signature);
        return engine.trust_changes();
    }
    if (!ask_disable_or_enable(session, key.disabled)) {
        return session.fail(exit_code::key_signature);
    }
    // The disabled bit is set in place (no .bak); what the maintenance pass
    // changes after it is counted.
    if (!engine.set_disabled(*t.index, !key.disabled)) return session.fail(exit_code::key_signature);
    engine.start_counting();
    ask_about_new_introducers(session, engine);
    if (!engine.save(false)) return session.fail(exit_code::key_signature);
    return engine.trust_changes();
}

}  // namespace pgp26
