/*
 * Makes one gpg run in a copy of the ring's home that also carries the session's run rings. A
 * signer takes precedence over a conventional pass phrase, and with neither gpg runs without one.
 */
#include "engine/production.hpp"

#include "bridge/agent.hpp"
#include "passphrases/passphrase.hpp"

namespace pgp26 {

Production run_product(Session& session, const GpgHome& ring_home, const GpgCall& call,
                       Parties& parties) {
    // Keys from named files are read beside the ring for this run.
    GpgHome home = ring_home;
    home.run_rings = session.run_rings;
    Production p;
    if (parties.signer != nullptr) {
        UnlockOutcome outcome = unlock_secret_key(
            session, secret_key_dialogue(parties.signer), [&](const std::string& phrase) {
                // The result is kept outside the callback, so the caller gets that of the latest
                // try.
                p.result = run_gpg_with_passphrase(home, call, phrase);
                return passphrase_verdict(p.result);
            });
        // Other failures leave unlocked true; the caller finds them in p.result.
        p.unlocked =
            outcome != UnlockOutcome::bad_passphrase && outcome != UnlockOutcome::no_passphrase;
        if (p.unlocked) session.say("Just a moment....");
    } else if (parties.conventional_phrase) {
        p.result = run_gpg_with_passphrase(home, call, *parties.conventional_phrase);
        wipe_secret(*parties.conventional_phrase);
        session.say("Just a moment....");
    } else {
        p.result = run_gpg(home, call);
    }
    return p;
}

}  // namespace pgp26
