/*
 * Certifies one user ID in a fixed order: consent, pass phrase together with the signature,
 * introducer questions, save. A No, a failed unlock and a failed save all end in the same
 * signature error, and success returns the engine's count of trust changes.
 */
#include "keys/certify.hpp"

#include "cli/exit_codes.hpp"
#include "keys/key_command.hpp"
#include "keys/trust_questions.hpp"
#include "passphrases/passphrase.hpp"

namespace pgp26 {

int certify_key(Session& session, RingEngine& engine, KeyIndex key, std::size_t user_id,
                KeyIndex signer, bool keep_backup) {
    auto signature_error = [&] {
        return command_error(session, "Key signature error.", exit_code::key_signature);
    };
    if (!session.batch() &&
        !session.console->ask_yes_no(
            "\n\nREAD CAREFULLY:  Based on your own direct first-hand knowledge, are\n"
            "you absolutely certain that you are prepared to solemnly certify that\n"
            "the above public key actually belongs to the user specified by the\n"
            "above user ID (y/N)? ",
            false)) {
        return signature_error();
    }
    // Counting starts before the signature is made, so that changes the engine counts during the
    // certification belong to the result too.
    engine.start_counting();
    // The dialogue gets a pointer to this copy, which stays valid even if engine.certify changes
    // the key list.
    Key signer_key = engine.keys()[signer];
    PassphraseDialogue dialogue = secret_key_dialogue(&signer_key);
    dialogue.use_advance = session.batch();
    UnlockOutcome outcome = unlock_secret_key(session, dialogue, [&](const std::string& phrase) {
        return engine.certify(key, user_id, signer, phrase);
    });
    if (outcome != UnlockOutcome::unlocked) return signature_error();
    session.say("Just a moment....");
    session.say("\nKey signature certificate added.\n");
    ask_about_new_introducers(session, engine);
    if (!engine.save(keep_backup)) return signature_error();
    return engine.trust_changes();
}

}  // namespace pgp26
