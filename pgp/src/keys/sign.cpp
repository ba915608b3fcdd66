// -ks: certify the first user ID of a key that matches P1.
#include "cli/exit_codes.hpp"
#include "keys/certify.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "keys/key_words.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

int sign_key(Session& session, RingEngine& engine) {
    KeyTarget t;
    if (auto exit = load_target(session, engine, t, false, exit_code::key_signature)) return *exit;
    auto signature_error = [&] {
        return command_error(session, "Key signature error.", exit_code::key_signature);
    };
    say_default_signer(session);
    const std::vector<Key>& keys = engine.keys();
    // The signer is settled before a missing target is reported, so when both are missing the user
    // hears about the signer alone.
    const Key* signer = signing_key(session, keys, nullptr, engine.newest_first());
    if (signer == nullptr) {
        say_signer_not_on_ring(session, engine.ring());
        return signature_error();
    }
    // Subtracting the pointers needs signing_key to return an element of `keys`, not a copy.
    KeyIndex signer_index = static_cast<KeyIndex>(signer - keys.data());
    session.say("\nLooking for key for user '" + t.search + "':\n");
    if (!t.index) {
        session.say("\n\aKey matching userid '" + t.search + "' not found in file '" +
                    engine.ring() + "'.\n");
        return signature_error();
    }
    const Key& target = keys[*t.index];
    std::string print = engine.fingerprint(*t.index);
    session.say(show_key_block(target) + (print.empty() ? "" : fingerprint_line(print) + "\n"));
    if (target.revoked) {
        session.say("\nSorry, this key has been revoked by its owner.\n");
        return signature_error();
    }
    // Checked ahead of matching_user_id_index, whose 0 would point at nothing on such a key.
    if (target.user_ids.empty()) return signature_error();
    std::size_t user_id = matching_user_id_index(target, t.search);
    for (const Signature& sig : engine.signatures(*t.index, user_id)) {
        // The class is text, and a leading '1' takes in the OpenPGP certification classes 10 to 13
        // while passing over a revocation, 30. An empty class yields an empty substr and does not
        // match. Only signatures on the chosen user ID are looked at, so one by the same signer on
        // another user ID does not stop the command.
        if (sig.signer == signer->key_id && sig.sig_class.substr(0, 1) == "1") {
            session.say("\n\aKey is already signed by user '" + first_user_id(*signer) + "'.\n");
            return signature_error();
        }
    }
    return certify_key(session, engine, *t.index, user_id, signer_index, true);
}

}  // namespace pgp26
