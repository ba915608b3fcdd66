// Pass phrases as PGP 2.x obtained them, checked by gpg.
//
// To unlock a secret key (signing, decryption, -ks, -ke, -kd) pgp first
// tries, without a word, the pass phrases given in advance: PGPPASS, each -z
// in order, the line read from PGPPASSFD (Session::passphrases). When none is
// given it tries the empty pass phrase, which only an unprotected key
// accepts, so that such a key is used without a question. Then it asks on
// the terminal with PGP's words, without echo, at most three times, every
// run. In batch mode it never asks.
//
// Every try is real: the caller's attempt runs the gpg operation itself with
// that pass phrase and says whether gpg took it. gpg gets the pass phrase
// only through a pipe (loopback pin entry, --passphrase-fd), never on its
// command line, in its environment or in a file. gpg-agent keeps unlocked
// keys for ten minutes and then never asks again, so a wrong pass phrase
// right after a right one would pass; run_gpg_with_passphrase empties the
// agent's cache before each try (and again after it, so that nothing stays
// behind).
//
// Use:
//     GpgResult result;
//     UnlockOutcome outcome = unlock_secret_key(
//         session, secret_key_dialogue(key), [&](const std::string& phrase) {
//             result = run_gpg_with_passphrase(home, call, phrase);
//             return passphrase_verdict(result);
//         });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/agent.hpp"
#include "bridge/colons.hpp"
#include "bridge/gpg.hpp"
#include "cli/session.hpp"

namespace pgp26 {

// What one try gave.
enum class PassphraseVerdict {
    accepted,  // gpg used the pass phrase: the operation went through
    rejected,  // gpg said the pass phrase was wrong or missing
    failed,    // something else went wrong: asking again would not help
};

// Runs the operation with one pass phrase.
using PassphraseAttempt = std::function<PassphraseVerdict(const std::string& passphrase)>;

// The words around the prompts.
struct PassphraseDialogue {
    std::string introduction;                         // before the first prompt
    bool introduction_each_try = false;               // and before every one
    std::string prompt = "\nEnter pass phrase: ";     // before every answer
    std::string accepted = "Pass phrase is good.  ";  // after a typed pass phrase that worked
    std::string checking = "Just a moment...";        // after a typed pass phrase that failed
    std::string rejected = "\n\aError:  Bad pass phrase.\n";
    std::string given_up = "No passphrase; secret key unavailable.\n";
    int tries = 3;
    bool use_advance = true;  // -ks ignores -z and PGPPASS unless in batch mode
};

// "\nYou need a pass phrase to unlock your RSA secret key. " and the key's
// user ID, size, key ID and date; only the first sentence when the key has
// just been shown (decryption) or is not known.
PassphraseDialogue secret_key_dialogue(const Key* key, bool key_already_shown = false);

// Conventional decryption: "You need a pass phrase to decrypt this file.",
// two tries, "Pass phrase appears good. ".
PassphraseDialogue conventional_decryption_dialogue();

enum class UnlockOutcome {
    unlocked,        // an attempt was accepted
    bad_passphrase,  // every pass phrase was wrong (three typed ones, or batch mode)
    no_passphrase,   // the user gave an empty answer or the input ended
    failed,          // an attempt failed for another reason
};

// Tries the pass phrases given in advance (or the empty one), then asks:
// try_advance_passphrases, and ask_for_passphrase when that was not enough.
UnlockOutcome unlock_secret_key(Session& session, const PassphraseDialogue& dialogue,
                                const PassphraseAttempt& attempt);

// The silent half: the pass phrases given in advance (with use_advance), or
// else the empty one. bad_passphrase when each was rejected.
UnlockOutcome try_advance_passphrases(Session& session, bool use_advance,
                                      const PassphraseAttempt& attempt);

// The asking half: the introduction, then up to dialogue.tries prompts. In
// batch mode only the words of a rejected pass phrase.
UnlockOutcome ask_for_passphrase(Session& session, const PassphraseDialogue& dialogue,
                                 const PassphraseAttempt& attempt);

// How a gpg run that was given a pass phrase went, as far as the pass
// phrase is concerned.
PassphraseVerdict passphrase_verdict(const GpgResult& result);

// A new pass phrase, typed twice without echo until both agree ("\nEnter
// pass phrase: ", "\nEnter same pass phrase again: "). std::nullopt when the
// input ends, or in batch mode.
std::optional<std::string> read_new_passphrase(Session& session);

}  // namespace pgp26
