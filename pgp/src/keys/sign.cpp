/*
 * Certifies a key with the user's own secret key, in two layers. sign_key finds the target and the
 * signer on the ring, turns away a revoked or already signed key, and then calls certify_key. That
 * function asks for the user's certainty, obtains the pass phrase and lets gpg sign. Failures on
 * the way return the key_signature code through the session.
 */
#include "keys/sign.hpp"

#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

int certify_key(Session& session, const GpgHome& home, const Key& target, const Key& signer,
                bool ask_first) {
    if (ask_first && !session.batch()) {
        bool sure = session.console->ask_yes_no(
            "\n\nREAD CAREFULLY:  Based on your own direct first-hand knowledge, are\n"
            "you absolutely certain that you are prepared to solemnly certify that\n"
            "the above public key actually belongs to the user specified by the\n"
            "above user ID (y/N)? ",
            false);
        if (!sure) {
            session.say("\n\aKey signature error. ");
            return session.fail(exit_code::key_signature);
        }
    }
    // Each try is the certification itself. -z and PGPPASS count for it
    // only in batch mode.
    GpgCall sign;
    // The "!" after the fingerprint makes gpg use exactly this key and not pick another key or
    // subkey belonging to it.
    sign.args = {"--yes", "--local-user", signer.fingerprint + "!", "--quick-sign-key",
                 target.fingerprint};
    PassphraseDialogue dialogue = secret_key_dialogue(&signer);
    dialogue.use_advance = session.batch();
    GpgResult result;
    // The lambda overwrites result on each try, so afterwards it holds the last gpg run. It is
    // judged below only once the outcome is unlocked.
    UnlockOutcome outcome = unlock_secret_key(session, dialogue, [&](const std::string& phrase) {
        result = run_gpg_with_passphrase(home, sign, phrase);
        return passphrase_verdict(result);
    });
    // A pass phrase that unlocks the key does not prove that the signature was made, so gpg's own
    // result is checked as well.
    if (outcome != UnlockOutcome::unlocked || !gpg_succeeded(session, result, home)) {
        session.say("\n\aKey signature error. ");
        return session.fail(exit_code::key_signature);
    }
    session.say("Just a moment....");
    session.say("\nKey signature certificate added.\n");
    return exit_code::ok;
}

int sign_key(Session& session) {
    KeyTarget t;
    if (auto code = load_target(session, t, 1, false, exit_code::key_signature)) return *code;
    say_default_signer(session);
    const Key* signer = signing_key(session, t.listing.keys);
    if (signer == nullptr) {
        say_signer_not_on_ring(session, t.ring);
        return session.fail(exit_code::key_signature);
    }
    if (t.key == nullptr) {
        say_key_not_found(session, t.ring);
        return session.fail(exit_code::key_signature);
    }
    const Key& target = *t.key;
    session.say("\nLooking for key for user '" + t.search + "':\n" + show_key_block(target) +
                fingerprint_line(target.fingerprint) + "\n");
    if (target.revoked) {
        session.say("\nSorry, this key has been revoked by its owner.\n");
        return session.fail(exit_code::key_signature);
    }
    RingListing sigs = list_ring(session, t.ring, Listing::signatures);
    for (const Key& k : sigs.keys) {
        if (k.key_id != target.key_id) continue;
        for (const UserId& uid : k.user_ids) {
            for (const Signature& sig : uid.signatures) {
                // Certifications of a user ID have classes 10 to 13, so a leading "1" accepts
                // them, while a revocation, class 30, does not match. One such signature on any
                // user ID of the target is enough to stop.
                if (sig.signer == signer->key_id && sig.sig_class.substr(0, 1) == "1") {
                    const UserId* name = primary_user_id(*signer);
                    session.say("\n\aKey is already signed by user '" +
                                (name != nullptr ? name->text : std::string()) + "'.\n");
                    return session.fail(exit_code::key_signature);
                }
            }
        }
    }
    return certify_key(session, t.home, target, *signer, true);
}

}  // namespace pgp26
