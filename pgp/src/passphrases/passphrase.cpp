/*
 * Runs the pass phrase dialogue around an attempt supplied by the caller. unlock_secret_key first
 * goes through the silent candidates and asks on the console only if these were rejected.
 * passphrase_verdict turns a gpg run into the verdict that steers both halves: rejected moves on
 * to the next candidate, while accepted and failed end the search. Strings handed to an attempt
 * are wiped right after it, so an attempt must copy what it wants to keep.
 */
#include "passphrases/passphrase.hpp"

#include <charconv>
#include <vector>

#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

// libgpg-error codes (the low 16 bits of gpg's status numbers) that mean
// the pass phrase was wrong or not given.
constexpr unsigned error_bad_passphrase = 11;
constexpr unsigned error_canceled = 99;
constexpr unsigned error_no_passphrase = 177;

// The number carries its error source in the high bits, which the mask removes: 67108875 is (4 <<
// 24) + 11 and so counts as code 11. Text that does not start with a number gives false.
bool passphrase_error_code(std::string_view text) {
    unsigned long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return false;
    // "11_BAD_PASSPHRASE" (symmetric decryption) carries the bare code.
    unsigned code = static_cast<unsigned>(value & 0xFFFFu);
    return code == error_bad_passphrase || code == error_no_passphrase || code == error_canceled;
}

// Algorithm numbers that are not listed are called "RSA" too.
std::string algorithm_name(int algorithm) {
    switch (algorithm) {
        case 1:
        case 2:
        case 3:
            return "RSA";
        case 16:
        case 20:
            return "Elgamal";
        case 17:
            return "DSA";
        case 19:
            return "ECDSA";
        case 22:
            return "EdDSA";
        default:
            return "RSA";
    }
}

std::optional<std::string> ask_secret(Session& session, std::string_view prompt) {
    session.say(prompt);
    return session.console->read_line(session.settings.show_pass);
}

}  // namespace

// Without a key the text is just the first sentence, with "RSA" as the kind. A key without user
// IDs leaves the rest of the user ID line blank.
PassphraseDialogue secret_key_dialogue(const Key* key, bool key_already_shown) {
    PassphraseDialogue dialogue;
    std::string kind = key != nullptr ? algorithm_name(key->algorithm) : "RSA";
    dialogue.introduction = "\nYou need a pass phrase to unlock your " + kind + " secret key. ";
    if (key != nullptr && !key_already_shown) {
        dialogue.introduction += "\nKey for user ID: ";
        if (!key->user_ids.empty()) dialogue.introduction += key->user_ids.front().text;
        dialogue.introduction += "\n" + std::to_string(key->bits) + "-bit key, key ID " +
                                 short_key_id(key->key_id) + ", created " +
                                 format_date(key->created) + "\n";
    }
    return dialogue;
}

PassphraseDialogue conventional_decryption_dialogue() {
    PassphraseDialogue dialogue;
    dialogue.introduction = "\nYou need a pass phrase to decrypt this file. ";
    dialogue.introduction_each_try = true;  // as PGP says it before its second try
    dialogue.accepted = "Just a moment....Pass phrase appears good. .";
    dialogue.checking = "Just a moment....";
    // The default text speaks of a secret key, which plays no part in conventional decryption.
    dialogue.given_up = "";
    dialogue.tries = 2;
    return dialogue;
}

// The status lines are searched before the exit code is looked at, so a reported pass phrase error
// outweighs both exit code 0 and the keywords that would mean success.
PassphraseVerdict passphrase_verdict(const GpgResult& result) {
    if (!result.started) return PassphraseVerdict::failed;
    for (const StatusLine& s : result.status) {
        if (s.keyword == "BAD_PASSPHRASE" || s.keyword == "MISSING_PASSPHRASE") {
            return PassphraseVerdict::rejected;
        }
        // The code is the second argument, after the place where the error arose; the size check
        // keeps args[1] in range.
        if ((s.keyword == "ERROR" || s.keyword == "FAILURE") && s.args.size() >= 2 &&
            passphrase_error_code(s.args[1])) {
            return PassphraseVerdict::rejected;
        }
    }
    if (result.exit_code == 0) return PassphraseVerdict::accepted;
    // A bad signature makes gpg exit 1 after a decryption that used the key.
    for (const char* used : {"DECRYPTION_OKAY", "SIG_CREATED", "PLAINTEXT"}) {
        if (result.has(used)) return PassphraseVerdict::accepted;
    }
    return PassphraseVerdict::failed;
}

// Stops at the first candidate that is accepted or fails for another reason. With two phrases of
// which the second is right, the attempt runs twice and the result is unlocked.
UnlockOutcome try_advance_passphrases(Session& session, bool use_advance,
                                      const PassphraseAttempt& attempt) {
    std::vector<std::string> advance;
    if (use_advance) advance = session.passphrases;
    // Without a pass phrase given in advance, the empty one: an unprotected
    // key takes it and needs no question.
    if (advance.empty()) advance.emplace_back();
    // advance is a copy, so wiping its strings leaves session.passphrases intact for a later
    // unlock.
    for (std::string& phrase : advance) {
        PassphraseVerdict verdict = attempt(phrase);
        wipe_secret(phrase);
        if (verdict == PassphraseVerdict::accepted) return UnlockOutcome::unlocked;
        if (verdict == PassphraseVerdict::failed) return UnlockOutcome::failed;
    }
    return UnlockOutcome::bad_passphrase;
}

UnlockOutcome ask_for_passphrase(Session& session, const PassphraseDialogue& dialogue,
                                 const PassphraseAttempt& attempt) {
    if (session.batch()) {
        session.say(dialogue.rejected);
        return UnlockOutcome::bad_passphrase;
    }
    // With the default dialogue, three wrong answers give the introduction once, then prompt,
    // checking and rejected three times, and given_up at the end.
    for (int i = 0; i < dialogue.tries; ++i) {
        if (i == 0 || dialogue.introduction_each_try) session.say(dialogue.introduction);
        std::optional<std::string> answer = ask_secret(session, dialogue.prompt);
        // An empty answer ends the dialogue at once, whatever tries remain, and is not passed to
        // gpg.
        if (!answer || answer->empty()) {
            session.say(dialogue.given_up);
            return UnlockOutcome::no_passphrase;
        }
        PassphraseVerdict verdict = attempt(*answer);
        // Wiped before the verdict is looked at, so that each way out below leaves no typed phrase
        // in the answer.
        wipe_secret(*answer);
        if (verdict == PassphraseVerdict::accepted) {
            session.say(dialogue.accepted);
            return UnlockOutcome::unlocked;
        }
        if (verdict == PassphraseVerdict::failed) return UnlockOutcome::failed;
        session.say(dialogue.checking);
        session.say(dialogue.rejected);
    }
    session.say(dialogue.given_up);
    return UnlockOutcome::bad_passphrase;
}

UnlockOutcome unlock_secret_key(Session& session, const PassphraseDialogue& dialogue,
                                const PassphraseAttempt& attempt) {
    UnlockOutcome outcome = try_advance_passphrases(session, dialogue.use_advance, attempt);
    // Only bad_passphrase leads to a question. After failed, another phrase would not help.
    if (outcome != UnlockOutcome::bad_passphrase) return outcome;
    return ask_for_passphrase(session, dialogue, attempt);
}

// There is no limit on the tries: the loop ends when both entries agree or the input ends. Two
// empty entries agree as well and return an empty string, which callers must tell apart from
// std::nullopt.
std::optional<std::string> read_new_passphrase(Session& session) {
    if (session.batch()) return std::nullopt;
    for (;;) {
        std::optional<std::string> first = ask_secret(session, "\nEnter pass phrase: ");
        if (!first) return std::nullopt;
        std::optional<std::string> second = ask_secret(session, "\nEnter same pass phrase again: ");
        if (!second) {
            wipe_secret(*first);
            return std::nullopt;
        }
        // The comparison has to come before the wipe, which destroys the second entry.
        bool same = *first == *second;
        wipe_secret(*second);
        // The phrase is returned unwiped, so wiping it after use falls to the caller.
        if (same) return first;
        wipe_secret(*first);
        session.say("\n\aError: Pass phrases were different.  Try again.");
    }
}

}  // namespace pgp26
