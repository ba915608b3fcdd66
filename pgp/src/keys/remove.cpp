/*
 * Removes a key, or a single user ID of it, from a key ring by running gpg. load_target finds the
 * key; one with several user IDs is offered whole first and then ID by ID, and the first ID
 * accepted ends the command. A whole key that has a secret key needs a further yes, because both
 * are deleted together. Refusals and gpg failures end in remove_error, while a key that is not
 * found still returns ok.
 */
#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"

namespace pgp26 {

namespace {

int remove_error(const Session& session) {
    session.say("\n\aKeyring remove error. ");
    return session.fail(exit_code::keyring_remove);
}

}  // namespace

int remove_key(Session& session) {
    KeyTarget t;
    if (auto code = load_target(session, t, 1, false, exit_code::keyring_remove)) return *code;
    session.say("\nRemoving from key ring: '" + t.ring + "', userid \"" + t.search + "\".\n");
    if (t.key == nullptr) {
        say_key_not_found(session, t.ring);
        return exit_code::ok;
    }
    const Key& key = *t.key;
    session.say(show_key_block(key));

    // The force setting is looked at only for a key with at most one user ID; with more, the
    // question is put regardless.
    if (key.user_ids.size() > 1) {
        bool whole = session.console->ask_yes_no(
            "\nKey has more than one user ID.\nDo you want to remove the whole key (y/N)? ", false);
        if (!whole) {
            for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
                if (!session.console->ask_yes_no("Remove \"" + key.user_ids[i].text + "\" (y/N)? ",
                                                 false))
                    continue;
                GpgCall del;
                del.commands = "y\n";
                // gpg counts user IDs from 1, so index 0 is selected as "uid 1". This relies on
                // user_ids being in gpg's order. The "y" in commands answers gpg's own question
                // about the deletion.
                del.args = {"--edit-key",          key.fingerprint, "uid",
                            std::to_string(i + 1), "deluid",        "save"};
                if (!gpg_succeeded(session, run_gpg(t.home, del), t.home))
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
        return remove_error(session);
    }

    GpgCall del;
    if (key.has_secret) {
        // gpg keeps no public key apart from its secret key: both go together.
        if (!session.console->ask_yes_no(
                "\nKey or user ID is also present in secret keyring.\n"
                "Do you also want to remove it from the secret keyring (y/N)? ",
                false)) {
            session.say("\nThe public key cannot be removed while its secret key is kept.\n");
            return remove_error(session);
        }
        del.args = {"--yes", "--delete-secret-and-public-keys", key.fingerprint};
    } else {
        del.args = {"--yes", "--delete-keys", key.fingerprint};
    }
    if (!gpg_succeeded(session, run_gpg(t.home, del), t.home)) return remove_error(session);
    session.say("\nKey removed from key ring.\n");
    return exit_code::ok;
}

}  // namespace pgp26
