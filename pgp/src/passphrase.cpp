/*
 * Finds the pass phrase of a secret key by trial signatures and reads new phrases from the user.
 * unlock_secret_key tries the empty phrase, then those given in advance, then typed ones, and
 * returns the first that passphrase_works accepts, so a successful result has already been tested.
 */
#include "passphrase.hpp"

#include "keyring.hpp"
#include "listing_format.hpp"

namespace pgp26 {

bool passphrase_works(const GpgHome& home, const Key& key, const std::string& passphrase) {
    forget_cached_passphrases(home);
    GpgCall probe;
    probe.passphrase = passphrase;
    probe.input = std::string("pgp pass phrase check\n");
    // The "!" makes gpg use exactly this key; without it gpg could sign with a subkey and test the
    // wrong secret.
    probe.args = {"--local-user", key.fingerprint + "!", "--sign"};
    GpgResult result = run_gpg(home, probe);
    forget_cached_passphrases(home);
    return result.ok() && result.has("SIG_CREATED");
}

Unlock unlock_secret_key(Session& session, const GpgHome& home, const Key& key, bool use_advance,
                         bool show_key) {
    // An unprotected key needs no pass phrase, and PGP did not ask for one.
    if (passphrase_works(home, key, "")) return {true, ""};
    if (use_advance) {
        for (const std::string& phrase : session.passphrases) {
            if (passphrase_works(home, key, phrase)) return {true, phrase};
        }
    }
    // Batch mode must not wait for typing, so it fails here once the silent attempts are used up.
    if (session.batch()) {
        session.say("\n\aError:  Bad pass phrase.\n");
        return {};
    }
    session.say("\nYou need a pass phrase to unlock your RSA secret key. \n");
    if (show_key) {
        const UserId* uid = primary_user_id(key);
        session.say("Key for user ID: " + (uid != nullptr ? uid->text : std::string()) + "\n" +
                    std::to_string(key.bits) + "-bit key, key ID " + short_key_id(key.key_id) +
                    ", created " + format_date(key.created) + "\n");
    }
    // An empty or failed read gives up at once, whatever tries remain.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto phrase = session.console->read_secret("\nEnter pass phrase: ");
        if (!phrase || phrase->empty()) break;
        if (passphrase_works(home, key, *phrase)) {
            session.say("Pass phrase is good.  ");
            return {true, *phrase};
        }
        session.say("\n\aError:  Bad pass phrase.\n");
    }
    session.say("No passphrase; secret key unavailable.\n");
    return {};
}

// No value means a read failed, while two empty entries agree and give an empty phrase; callers
// must tell these apart. Mismatches can repeat without limit.
std::optional<std::string> ask_new_passphrase(Session& session) {
    for (;;) {
        auto first = session.console->read_secret("\nEnter pass phrase: ");
        if (!first) return std::nullopt;
        auto second = session.console->read_secret("\nEnter same pass phrase again: ");
        if (!second) return std::nullopt;
        if (*first == *second) return *first;
        session.say("\n\aError: Pass phrases were different.  Try again.");
    }
}

}  // namespace pgp26
