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
    say_default_signer(session);
    const std::vector<Key>& keys = engine.keys();
    const Key* signer = signing_key(session, keys, nullptr, engine.newest_first());
    if (signer == nullptr) {
        say_signer_not_on_ring(session, engine.ring());
        return session.fail(exit_code::key_signature);
    }
    KeyIndex signer_index = static_cast<KeyIndex>(signer - keys.data());
    if (!t.index) {
        say_key_not_found(session, engine.ring());
        return session.fail(exit_code::key_signature);
    }
    const Key& target = keys[*t.index];
    std::string print = engine.fingerprint(*t.index);
    session.say("\nLooking for key for user '" + t.search + "':\n" + show_key_block(target) +
                (print.empty() ? "" : fingerprint_line(print) + "\n"));
    if (target.revoked) {
        session.say("\nSorry, this key has been revoked by its owner.\n");
        return session.fail(exit_code::key_signature);
    }
    if (target.user_ids.empty()) return session.fail(exit_code::key_signature);
    std::size_t user_id = matching_user_id_index(target, t.search);
    for (const Signature& sig : engine.signatures(*t.index, user_id)) {
        if (sig.signer == signer->key_id && sig.sig_class.substr(0, 1) == "1") {
            session.say("\n\aKey is already signed by user '" + first_user_id(*signer) + "'.\n");
            return session.fail(exit_code::key_signature);
        }
    }
    return certify_key(session, engine, *t.index, user_id, signer_index, true);
}

}  // namespace pgp26
