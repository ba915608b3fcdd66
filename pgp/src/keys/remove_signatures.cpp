/*
 * Asks about each signature on one user ID of a key and has gpg delete the chosen ones in a single
 * edit run. The key is looked up twice: load_target finds the one meant, and a second listing
 * supplies its signatures. The answers are collected first and then replayed to gpg's delsig, so
 * their number and order must match what gpg asks.
 */
#include <unordered_map>

#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

int remove_signatures(Session& session) {
    KeyTarget t;
    if (auto code = load_target(session, t, 1, false, exit_code::signature_removal)) return *code;
    session.say("\nRemoving signatures from userid '" + t.search + "' in key ring '" + t.ring +
                "'\n");
    if (t.key == nullptr) {
        say_key_not_found(session, t.ring);
        return exit_code::ok;
    }
    session.say(show_key_block(*t.key));
    // The signatures come from the fast signature listing, in gpg's order,
    // which is also the order in which gpg's delsig offers them.
    RingListing sigs = list_ring(session, t.ring, Listing::signatures);
    // The map holds pointers into sigs.keys, so that listing must stay unchanged while names are
    // looked up. With a repeated key ID, emplace keeps the first name.
    std::unordered_map<std::uint64_t, const std::string*> names;
    const Key* key = nullptr;
    for (const Key& k : sigs.keys) {
        if (!k.user_ids.empty()) names.emplace(k.key_id, &k.user_ids.front().text);
        if (k.key_id == t.key->key_id) key = &k;
    }
    if (key == nullptr) {
        say_key_not_found(session, t.ring);
        return exit_code::ok;
    }
    std::size_t uid_index = 0;
    while (uid_index < key->user_ids.size() &&
           !user_id_matches(*key, key->user_ids[uid_index], t.search))
        ++uid_index;
    // When no user ID matches the search text, as can happen if the key was found some other way,
    // the first one is taken.
    if (uid_index == key->user_ids.size()) uid_index = 0;
    const UserId& uid = key->user_ids[uid_index];
    if (uid.signatures.empty()) {
        session.say("\nKey has no signatures to remove.\n");
        return exit_code::ok;
    }
    session.say("\nKey has " + std::to_string(uid.signatures.size()) + " signature(s):\n");
    std::string answers;
    int removed = 0;
    for (const Signature& sig : uid.signatures) {
        auto name = names.find(sig.signer);
        session.say("sig      " + short_key_id(sig.signer) + std::string(15, ' ') +
                    (name != names.end() ? *name->second : std::string(unknown_signator)) + "\n");
        bool yes = session.console->ask_yes_no("Remove this signature (y/N)? ", false);
        bool self = sig.signer == key->key_id;
        // gpg asks once more before it deletes a self-signature, hence the second "y". For a
        // self-signature accepted, the next refused and a third accepted, the text is
        // "y\ny\nn\ny\n" and removed is 2.
        answers += yes ? (self ? "y\ny\n" : "y\n") : "n\n";
        if (yes) ++removed;
    }
    if (removed == 0) {
        session.say("\nNo key signatures removed.\n");
        return exit_code::ok;
    }
    GpgCall del;
    del.commands = answers;
    del.args = {"--edit-key", key->fingerprint, "uid", std::to_string(uid_index + 1), "delsig",
                "save"};
    if (!gpg_succeeded(session, run_gpg(t.home, del), t.home)) {
        return session.fail(exit_code::signature_removal);
    }
    session.say("\n" + std::to_string(removed) + " key signature(s) removed.\n");
    return exit_code::ok;
}

}  // namespace pgp26
