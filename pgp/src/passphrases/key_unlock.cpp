/*
 * Finds the pass phrase of a secret key by letting gpg sign a short text with each candidate, and
 * returns the one that worked.
 */
#include "passphrases/key_unlock.hpp"

#include "passphrases/passphrase.hpp"

namespace pgp26 {

KeyUnlock unlock_own_key(Session& session, const GpgHome& home, const std::string& secret_key_name,
                         const Key& key, bool key_already_shown) {
    KeyUnlock unlock;
    GpgCall probe;
    probe.input = std::string("pgp pass phrase check\n");
    probe.args = {"--local-user", secret_key_name, "--output", "-", "--sign"};
    UnlockOutcome outcome = unlock_secret_key(
        session, secret_key_dialogue(&key, key_already_shown), [&](const std::string& phrase) {
            PassphraseVerdict verdict =
                passphrase_verdict(run_gpg_with_passphrase(home, probe, phrase));
            // The copy has to be taken inside the attempt, because the caller wipes its own string
            // as soon as the attempt returns.
            if (verdict == PassphraseVerdict::accepted) unlock.passphrase = phrase;
            return verdict;
        });
    unlock.ok = outcome == UnlockOutcome::unlocked;
    return unlock;
}

}  // namespace pgp26
