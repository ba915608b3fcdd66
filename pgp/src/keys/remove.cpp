// -kr: a key, or one of its user IDs, out of the ring.
#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

namespace {

int remove_error(const Session& session) {
    return command_error(session, "Keyring remove error.", exit_code::keyring_remove);
}

}  // namespace

int remove_key(Session& session, RingEngine& engine) {
    KeyTarget t;
    // The false keeps disabled keys out of the search, so a disabled key that is the sole match is
    // reported as not found.
    if (auto exit = load_target(session, engine, t, false, exit_code::keyring_remove)) return *exit;
    session.say("\nRemoving from key ring: '" + engine.ring() + "', userid \"" + t.search +
                "\".\n");
    if (!t.index) {
        say_key_not_found(session, engine.ring());
        return exit_code::ok;
    }
    // A copy, not a reference: `key` is read again after remove_key and save have changed the
    // ring, when its element in engine.keys() may be gone.
    const Key key = engine.keys()[*t.index];
    session.say(show_key_block(key));

    // The force setting skips only the question for a key with at most one user ID; a key with
    // several is asked about regardless.
    if (key.user_ids.size() > 1) {
        bool whole = session.console->ask_yes_no(
            "\nKey has more than one user ID.\nDo you want to remove the whole key (y/N)? ", false);
        if (!whole) {
            // Ends at the first yes, so one run removes at most one user ID and `u` stays valid as
            // a position in the key as loaded. Saying no to each of them ends in the remove error.
            for (std::size_t u = 0; u < key.user_ids.size(); ++u) {
                if (!session.console->ask_yes_no("Remove \"" + key.user_ids[u].text + "\" (y/N)? ",
                                                 false))
                    continue;
                if (!engine.remove_user_id(*t.index, u) || !engine.save(true))
                    return remove_error(session);
                session.say("\nUser ID removed from key ring.\n");
                return exit_code::ok;
            }
            session.say("\nNo more user ID's\n");
            return remove_error(session);
        }
    } else if (!session.settings.force &&
               !session.console->ask_yes_no("\nAre you sure you want this key removed (y/N)? ",
                                            false)) {
        // Declining counts as an error exit, unlike a key that was not found, which returns ok.
        return remove_error(session);
    }

    std::string secret_question =
        "\nKey or user ID is also present in secret keyring.\n"
        "Do you also want to remove it from the secret keyring (y/N)? ";
    // This has to be settled before remove_key. Where the secret key is held apart, the same
    // question waits until the public key is gone, and a no then only keeps the secret key.
    if (key.has_secret && !engine.secret_key_apart()) {
        // gpg keeps no public key apart from its secret key: both go together.
        if (!session.console->ask_yes_no(secret_question, false)) {
            session.say("\nThe public key cannot be removed while its secret key is kept.\n");
            return remove_error(session);
        }
    }
    // The ring is saved only when the removal itself succeeded.
    if (!engine.remove_key(*t.index) || !engine.save(true)) return remove_error(session);
    session.say("\nKey removed from key ring.\n");
    // PGP asks about the secret key only when no ring was named.
    if (key.has_secret && engine.secret_key_apart() && session.line.plain.size() < 2 &&
        session.console->ask_yes_no(secret_question, false) &&
        engine.remove_secret_key(key))
        session.say("\nKey removed from secret key ring.\n");
    // The public key's removal decides the code: it is ok even when the secret key stays behind.
    return exit_code::ok;
}

}  // namespace pgp26
