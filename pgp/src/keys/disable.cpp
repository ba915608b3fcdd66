#include <sstream>

#include "cli/exit_codes.hpp"
#include "files/reading.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "passphrases/key_unlock.hpp"
#include "passphrases/passphrase.hpp"

namespace pgp26 {

namespace {

// gpg stores a revocation certificate for every key it generates, with its
// armor lines behind a ':' so that it cannot be imported by mistake.
std::optional<std::string> stored_revocation(const Session& session, const Key& key) {
    auto text =
        read_regular_file(join_path(session.pgp_path, "openpgp-revocs.d/" + key.fingerprint + ".rev"));
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, ":-----") == 0) line.erase(0, 1);
        out << line << "\n";
    }
    return out.str();
}

bool revoke(Session& session, const KeyTarget& t, const Key& key, const std::string& passphrase) {
    if (auto certificate = stored_revocation(session, key)) {
        GpgCall import;
        import.input = *certificate;
        import.args = {"--import"};
        return gpg_succeeded(session, run_gpg(t.home, import), t.home);
    }
    // No stored certificate: have gpg make one (reason 0, no description).
    GpgCall make;
    make.commands = "y\n0\n\ny\n";
    make.args = {"--gen-revoke", key.fingerprint};
    GpgResult made = run_gpg_with_passphrase(t.home, make, passphrase);
    if (!gpg_succeeded(session, made, t.home) || made.out.empty()) return false;
    GpgCall import;
    import.input = made.out;
    import.args = {"--import"};
    return gpg_succeeded(session, run_gpg(t.home, import), t.home);
}

}  // namespace

int disable_key(Session& session) {
    KeyTarget t;
    if (auto code = load_target(session, t, 1, true, exit_code::key_signature)) return *code;
    if (t.key == nullptr) {
        say_key_not_found(session, t.ring);
        return session.fail(exit_code::key_signature);
    }
    const Key& key = *t.key;
    session.say(show_key_block(key));
    if (key.revoked) session.say("Key has been revoked.\n");
    if (key.disabled) session.say("Key is disabled.\n");

    if (key.has_secret) {
        const UserId* uid = primary_user_id(key);
        bool revoke_it = session.console->ask_yes_no(
            "\nDo you want to permanently revoke your public key\n"
            "by issuing a secret key compromise certificate\nfor \"" +
                (uid != nullptr ? uid->text : std::string()) + "\" (y/N)? ",
            false);
        if (revoke_it) {
            if (key.revoked) {
                session.say("This key has already been revoked.\n");
                return exit_code::ok;
            }
            KeyUnlock unlock = unlock_own_key(session, t.home, key, true);
            if (!unlock.ok || !revoke(session, t, key, unlock.passphrase)) {
                session.say("\n\aKey signature error. ");
                return session.fail(exit_code::key_signature);
            }
            session.say("\nKey compromise certificate created.\n");
            return exit_code::ok;
        }
    }
    if (!ask_disable_or_enable(session, key.disabled)) {
        return session.fail(exit_code::key_signature);
    }
    GpgCall edit;
    edit.args = {"--edit-key", key.fingerprint, key.disabled ? "enable" : "disable", "quit"};
    if (!gpg_succeeded(session, run_gpg(t.home, edit), t.home)) {
        return session.fail(exit_code::key_signature);
    }
    return exit_code::ok;
}

}  // namespace pgp26
