/*
 * Brings the keys of a file onto a ring through gpg and reports the result in PGP's words. The
 * ring is listed before and after the import; the keys whose ID was absent before are the new
 * ones, and the later steps work on them: display, signature check, trust questions,
 * certification. The totals come from gpg's status line instead, as they also cover additions to
 * keys already there. Once gpg has reported at least one key, the result is exit code ok, whatever
 * the user answers.
 */
#include <algorithm>
#include <set>
#include <unordered_map>

#include "cli/exit_codes.hpp"
#include "files/names.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "keys/owner_trust.hpp"
#include "keys/sign.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

// A missing line or argument reads as 0, so callers can ask for a count without first checking
// that gpg reported it.
long status_number(const StatusLine* line, std::size_t index) {
    if (line == nullptr || index >= line->args.size()) return 0;
    return std::strtol(line->args[index].c_str(), nullptr, 10);
}

// The number is set right in four columns, so that the summary's lines stand under each other: 2
// gives "   2 new key(s)".
std::string count_line(long count, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%4ld %s\n", count, what);
    return text;
}

// "Checking signatures...": the new keys with those of their signatures
// whose signer is on the ring, each checked by gpg, as -kc shows them.
void show_checked_signatures(Session& session, const std::string& ring, const std::vector<Key>& all,
                             const std::vector<const Key*>& added) {
    // Holds pointers into all, which must stay unchanged while the map is used. emplace keeps the
    // first entry when two keys share an ID.
    std::unordered_map<std::uint64_t, const std::string*> names;
    for (const Key& k : all) {
        if (!k.user_ids.empty()) names.emplace(k.key_id, &k.user_ids.front().text);
    }
    std::vector<std::string> wanted;
    for (const Key* k : added)
        wanted.push_back(k->fingerprint);
    if (wanted.empty()) return;
    RingListing checked = list_ring(session, ring, Listing::checked_signatures, wanted);
    std::string out;
    for (const Key& key : checked.keys) {
        std::string lines;
        for (const UserId& uid : key.user_ids) {
            for (const Signature& sig : uid.signatures) {
                auto name = names.find(sig.signer);
                // No name means that the signer is not on the ring or has no user ID; such a
                // signature is left out, not marked as bad.
                if (name == names.end()) continue;
                // gpg's '!' (good) stays and '-' (bad) becomes PGP's '*'. Any other result shows
                // as '?', meaning that the signature could not be judged.
                char mark = sig.check == '!' ? '!' : sig.check == '-' ? '*' : '?';
                lines += checked_signature_line(mark, short_key_id(sig.signer), true, sig.date,
                                                *name->second) +
                         "\n";
                if (mark == '*') lines += check_failure_line("\a**** BAD SIGNATURE! ****") + "\n";
            }
        }
        // A key without a signature to show gets no heading, and when no key has one the whole
        // section is left out.
        if (lines.empty()) continue;
        const UserId* uid = primary_user_id(key);
        out += key_line("pub", ' ', key.bits, short_key_id(key.key_id), key.created,
                        uid != nullptr ? uid->text : std::string()) +
               "\n" + lines;
    }
    if (!out.empty()) session.say("\nChecking signatures...\n" + out + "\n");
}

// PGP's maintenance pass asks about the owner of a new key that has become
// fully valid (certified by the user) and whose owner trust is undefined.
void ask_owner_trust_of_valid_keys(Session& session, const GpgHome& home,
                                   const std::vector<const Key*>& added) {
    for (const Key* k : added) {
        bool valid = k->validity == 'f' || k->validity == 'u';
        // Skipped are keys of one's own, which add_key_file asks about separately, revoked keys,
        // and keys whose owner trust is set already: only '-' and 'q' count as undefined.
        if (!valid || k->has_secret || k->revoked ||
            (k->owner_trust != '-' && k->owner_trust != 'q'))
            continue;
        const UserId* uid = primary_user_id(*k);
        std::string answer =
            session.console->ask(owner_trust_question(uid != nullptr ? uid->text : std::string()));
        // Only the first character of the answer counts, and an empty answer is passed on as NUL.
        // Without a value from trust_for_answer nothing is stored.
        auto value = trust_for_answer(answer.empty() ? '\0' : answer[0]);
        if (value) store_owner_trust(home, k->fingerprint, *value);
    }
}

}  // namespace

int add_keys(Session& session) {
    std::string key_file;
    if (auto code = key_file_argument(session, key_file)) return *code;
    const auto& plain = session.line.plain;
    std::string ring = plain.size() > 1 ? plain[1] : session.default_ring;
    // A ring named without an extension gets .pgp unless a file of the exact name exists:
    // "friends" means friends.pgp, but an existing "friends" is used as it is.
    if (plain.size() > 1 && !has_pgp_extension(ring) && !file_exists(ring)) ring += ".pgp";
    return add_key_file(session, key_file, ring);
}

int add_key_file(Session& session, const std::string& key_file, const std::string& ring) {
    GpgHome home = session.gpg_for(ring);

    // The key IDs on the ring before gpg changes it, so this must come before the import. For a
    // ring that does not exist yet the set stays empty and every key counts as new.
    std::set<std::uint64_t> before;
    if (file_exists(ring)) {
        for (const Key& k : list_ring(session, ring, Listing::keys).keys)
            before.insert(k.key_id);
    }
    session.say("\nLooking for new keys...\n");
    GpgCall import;
    import.args = {"--import", absolute_path(key_file)};
    GpgResult result = run_gpg(home, import);
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home, result).c_str());
        return session.fail(exit_code::keyring_add);
    }
    const StatusLine* counts = result.find("IMPORT_RES");
    long considered = status_number(counts, 0);
    long v3_skipped = status_number(counts, 14);
    // The status line decides, not gpg's exit code: no line, or no key considered, means that the
    // file held nothing usable. Skipped version 3 keys are named first, since they may be the
    // reason.
    if (counts == nullptr || considered == 0) {
        if (v3_skipped > 0) {
            session.say("\nPGP 2.x (version 3) keys cannot be used with GnuPG: " +
                        std::to_string(v3_skipped) + " skipped.\n");
        }
        session.say("\nNo keys found in '" + key_file + "'.\n\aKeyring add error. ");
        return session.fail(exit_code::keyring_add);
    }

    RingListing after = list_ring(session, ring, Listing::trust);
    // These point into after.keys, so after must live, unchanged, to the end of the function.
    std::vector<const Key*> new_keys;
    for (const Key& k : after.keys) {
        if (before.count(k.key_id) == 0) new_keys.push_back(&k);
    }
    for (const Key* k : new_keys) {
        // Revoked wins over disabled when a key is both.
        char mark = k->revoked ? '#' : (k->disabled ? '-' : ' ');
        const UserId* uid = primary_user_id(*k);
        session.say(key_line("pub", mark, k->bits, short_key_id(k->key_id), k->created,
                             " " + (uid != nullptr ? uid->text : std::string())) +
                    "\n");
    }
    show_checked_signatures(session, ring, after.keys, new_keys);
    long new_keys_count = status_number(counts, 2);
    long new_uids = status_number(counts, 5);
    long new_sigs = status_number(counts, 7);
    long new_revocations = status_number(counts, 8);
    // The counts include what was merged into keys already on the ring: three new signatures on an
    // old key leave new_keys empty but still give a summary.
    if (new_keys_count + new_uids + new_sigs + new_revocations == 0) {
        session.say("No new keys or signatures in keyfile.\n");
    } else {
        std::string summary = "\nKeyfile contains:\n";
        if (new_keys_count > 0) summary += count_line(new_keys_count, "new key(s)");
        if (new_sigs > 0) summary += count_line(new_sigs, "new signatures(s)");
        if (new_uids > 0) summary += count_line(new_uids, "new user ID(s)");
        if (new_revocations > 0) summary += count_line(new_revocations, "new revocation(s)");
        session.say(summary);
    }
    if (v3_skipped > 0) {
        session.say("\nPGP 2.x (version 3) keys cannot be used with GnuPG: " +
                    std::to_string(v3_skipped) + " skipped.\n");
    }

    // A secret key that came in: offer to trust it as one's own.
    for (const Key* k : new_keys) {
        // A key already marked 'u' needs no question.
        if (!k->has_secret || k->owner_trust == 'u') continue;
        const UserId* uid = primary_user_id(*k);
        session.say("\nKey for user ID \"" + (uid != nullptr ? uid->text : std::string()) +
                    "\"\nalso appears in the secret key ring.");
        if (session.console->ask_yes_no(
                "\nUse this key as an ultimately-trusted introducer (y/N)? ", false)) {
            GpgCall trust;
            // One line of gpg's owner trust format, with 6 as the value for the ultimate trust
            // just agreed to.
            trust.input = k->fingerprint + ":6:\n";
            trust.args = {"--import-ownertrust"};
            gpg_succeeded(session, run_gpg(home, trust), home);
        }
    }

    // The questions below need a user at the console, so batch and filter runs end here with the
    // keys imported.
    if (session.batch() || session.line.has('f')) return exit_code::ok;
    ask_owner_trust_of_valid_keys(session, home, new_keys);
    std::vector<const Key*> uncertified;
    for (const Key* k : new_keys) {
        // Keys that are fully ('f') or ultimately ('u') valid need no further signature, and a
        // revoked key is not offered for one.
        if (k->validity != 'f' && k->validity != 'u' && !k->revoked) uncertified.push_back(k);
    }
    const Key* signer = signing_key(session, after.keys);
    // Without a key of the user's to sign with, the offer to certify is not made; that is no
    // error.
    if (uncertified.empty() || signer == nullptr) return exit_code::ok;
    if (!session.console->ask_yes_no("\nOne or more of the new keys are not fully certified.\n"
                                     "Do you want to certify any of these keys yourself (y/N)? ",
                                     false)) {
        return exit_code::ok;
    }
    // Each key is shown with its fingerprint before its own question, so that the user can compare
    // it with what the owner gave. A no passes on to the next key and does not end the round.
    for (const Key* k : uncertified) {
        session.say(show_key_block(*k) +
                    "Key fingerprint =  " + grouped_fingerprint(k->fingerprint) + "\n");
        if (session.console->ask_yes_no("\nDo you want to certify this key yourself (y/N)? ",
                                        false)) {
            certify_key(session, home, *k, *signer, true);
        }
    }
    return exit_code::ok;
}

}  // namespace pgp26
