// -ka: the keys of a key file into the ring, with PGP's report, its
// maintenance pass and its offer to certify what is not fully certified.
#include <cstdio>

#include "cli/exit_codes.hpp"
#include "files/names.hpp"
#include "keys/certify.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "keys/trust_questions.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

int add_error(const Session& session) {
    return command_error(session, "Keyring add error.", exit_code::keyring_add);
}

// The count is right-aligned in four columns, so 3 gives "   3 new key(s)". snprintf cuts a text
// that would not fit the buffer, so what should stay short.
std::string count_line(long count, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%4ld %s\n", count, what);
    return text;
}

// "Looking for new keys...": what the file brought.
std::string report(const std::vector<AddedItem>& items) {
    std::string out;
    for (const AddedItem& item : items) {
        switch (item.kind) {
            case AddedItem::Kind::key: {
                const Key& k = item.key;
                // Revoked wins over disabled when a key is both.
                char mark = k.revoked ? '#' : (k.disabled ? '-' : ' ');
                out += key_line("pub", mark, k.bits, short_key_id(k.key_id), k.created,
                                " " + first_user_id(k)) +
                       "\n";
                if (k.revoked) out += "Key has been revoked.\n";
                break;
            }
            case AddedItem::Kind::user_id:
                out += "New userid: \"" + item.user_id + "\".\n";
                break;
            case AddedItem::Kind::signature:
                // A signer without a known name is shown by key ID on a single line; a named one
                // takes two lines.
                out += item.signer_name.empty()
                           ? "New signature from keyID " + short_key_id(item.signer) +
                                 " on userid \"" + item.user_id + "\"\n"
                           : "New signature from " + item.signer_name + "\non userid \"" +
                                 item.user_id + "\"\n";
                break;
            case AddedItem::Kind::revocation:
                out += "Key revocation certificate from \"" + item.user_id + "\".\n";
                break;
            case AddedItem::Kind::note:
                out += item.note;
                break;
        }
    }
    return out;
}

// "Checking signatures...": the new signatures whose signer is known.
std::string checked_lines(const KeysAdded& added) {
    std::string out;
    for (const Key& key : added.checked) {
        out += key_line("pub", ' ', key.bits, short_key_id(key.key_id), key.created,
                        first_user_id(key)) +
               "\n";
        for (const UserId& uid : key.user_ids) {
            for (const Signature& sig : uid.signatures) {
                // The names map decides what is shown: a signature whose signer has no entry there
                // is left out, though its key line still appears.
                auto name = added.names.find(sig.signer);
                if (name == added.names.end()) continue;
                append_checked_signature(out, pgp_check_mark(sig.check), sig.signer, true, sig.date,
                                         name->second);
            }
        }
    }
    return out;
}

std::string summary(const KeysAdded& added) {
    std::string out = "\nKeyfile contains:\n";
    if (added.keys > 0) out += count_line(added.keys, "new key(s)");
    if (added.signatures > 0) out += count_line(added.signatures, "new signatures(s)");
    if (added.user_ids > 0) out += count_line(added.user_ids, "new user ID(s)");
    if (added.revocations > 0) out += count_line(added.revocations, "new revocation(s)");
    return out;
}

// Turns the key IDs of the added keys into their present places in the engine's list. The places
// hold just as long as that list keeps its order, so callers look them up again after work that
// may change the ring. Two keys sharing an ID would both be returned.
std::vector<KeyIndex> new_key_places(const RingEngine& engine, const KeysAdded& added) {
    std::vector<KeyIndex> out;
    for (std::uint64_t id : added.new_keys) {
        for (KeyIndex i = 0; i < engine.keys().size(); ++i) {
            if (engine.keys()[i].key_id == id) out.push_back(i);
        }
    }
    return out;
}

}  // namespace

int add_keys(Session& session, RingEngine& engine) {
    std::string key_file;
    if (auto exit = key_file_argument(session, key_file)) return *exit;
    return add_key_file(session, engine, key_file);
}

// Works in stages: the engine takes in the file, the report is shown, the ring is saved, and then
// come the questions about own keys, introducers and certification. Because the save comes first,
// a No to a later question still leaves the added keys in the ring. A file without keys and a
// failed add end in the add error, while a file with nothing new counts as success.
int add_key_file(Session& session, RingEngine& engine, const std::string& key_file) {
    session.say("\nLooking for new keys...\n");
    KeysAdded added = engine.add_key_file(key_file);
    switch (added.outcome) {
        case KeysAdded::Outcome::no_keys:
            session.say(added.note + "\nNo keys found in '" + key_file + "'.\n");
            return add_error(session);
        case KeysAdded::Outcome::failed:
            return add_error(session);
        case KeysAdded::Outcome::nothing_new: {
            // What was left out after its check is shown as checked.
            std::string checks = checked_lines(added);
            session.say(report(added.items) +
                        (checks.empty() ? "" : "\nChecking signatures...\n" + checks + "\n") +
                        "No new keys or signatures in keyfile.\n" + added.note);
            return exit_code::ok;
        }
        case KeysAdded::Outcome::added:
            break;
    }
    session.say(report(added.items));
    session.say("\nChecking signatures...\n" + checked_lines(added) + "\n");
    session.say(summary(added) + added.note);
    // This save asks for the backup; the later ones in this command pass false, so that they do
    // not replace it with a ring that already holds the new keys.
    if (!engine.save(true)) return add_error(session);

    // A new key that is one's own: offered as an ultimately trusted introducer.
    std::vector<KeyIndex> places = new_key_places(engine, added);
    for (KeyIndex i : places) {
        const Key& k = engine.keys()[i];
        // Needs the secret key at hand, and a key whose owner trust is already 'u' has nothing
        // left to ask.
        if (!k.has_secret || k.owner_trust == 'u') continue;
        session.say("\nKey for user ID \"" + first_user_id(k) +
                    "\"\nalso appears in the secret key ring.");
        if (session.console->ask_yes_no(
                "\nUse this key as an ultimately-trusted introducer (y/N)? ", false)) {
            if (engine.set_owner_trust(i, OwnerTrust::ultimate)) engine.save(false);
        }
    }
    // Batch mode and the f option stop here with the keys already saved; the introducer questions
    // and the offer to certify are skipped.
    if (session.batch() || session.line.has('f')) return exit_code::ok;
    ask_about_new_introducers(session, engine);
    engine.save(false);
    // Looked up again because the introducer questions and the save lie between, and the validity
    // read below has to be the one that holds after them.
    places = new_key_places(engine, added);
    std::vector<KeyIndex> uncertified;
    for (KeyIndex i : places) {
        const Key& k = engine.keys()[i];
        // Full ('f') and ultimate ('u') validity need no further certification. A key without user
        // IDs is left out because the certification below is made on user ID 0.
        if (k.validity != 'f' && k.validity != 'u' && !k.revoked && !k.user_ids.empty())
            uncertified.push_back(i);
    }
    const Key* signer = signing_key(session, engine.keys(), nullptr, engine.newest_first());
    if (uncertified.empty() || signer == nullptr) return exit_code::ok;
    // The pointer is turned into an index, as certifying may change the key list and leave a
    // pointer dangling. A signer at data() + 4 gives 4. This relies on signing_key returning a
    // pointer into engine.keys() itself.
    KeyIndex signer_index = static_cast<KeyIndex>(signer - engine.keys().data());
    if (!session.console->ask_yes_no("\nOne or more of the new keys are not fully certified.\n"
                                     "Do you want to certify any of these keys yourself (y/N)? ",
                                     false)) {
        return exit_code::ok;
    }
    for (KeyIndex i : uncertified) {
        // A copy, so that the key shown does not depend on the list staying put during the engine
        // call that follows.
        const Key key = engine.keys()[i];
        std::string print = engine.fingerprint(i);
        session.say(show_key_block(key) + (print.empty() ? "" : certify_fingerprint_line(print) + "\n"));
        if (!session.console->ask_yes_no("\nDo you want to certify this key yourself (y/N)? ",
                                         false))
            continue;
        std::uint64_t signer_id = engine.keys()[signer_index].key_id;
        bool already = false;
        // Looks for an earlier signature by the same signer on user ID 0, the one that would be
        // signed, and passes over the key if there is one.
        for (const Signature& sig : engine.signatures(i, 0))
            already = already || sig.signer == signer_id;
        if (already) continue;
        // The result is not used: a refusal or a wrong pass phrase for one key does not stop the
        // offers for the rest, and the command still ends with the ok code.
        certify_key(session, engine, i, 0, signer_index, false);
    }
    return exit_code::ok;
}

}  // namespace pgp26
