// -ks on a PGP 2.x ring.
#include "cli/exit_codes.hpp"
#include "keys/key_words.hpp"
#include "pgp2/certify.hpp"
#include "pgp2/key_commands.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

// Checks all that could forbid the signature, then hands the places of key, user ID and signer in
// the ring to certify. Each refusal returns the same exit code.
int sign_key(Session& session, const std::string& ring) {
    Target t;
    if (auto code = load_target(session, ring, t, false, exit_code::key_signature)) return *code;
    say_default_signer(session);
    // The signer is settled before the target is tested, so a missing signer is what the user
    // hears of when both are missing.
    auto signer = signing_index(session, t.keys);
    if (!signer) {
        say_signer_not_on_ring(session, t.ring);
        return session.fail(exit_code::key_signature);
    }
    if (!t.index) {
        say_not_found(session, t.ring);
        return session.fail(exit_code::key_signature);
    }
    const Key& target = t.key();
    auto prints = fingerprints(session, t.ring);
    // A key without a fingerprint in the map is still shown, only without that line.
    auto print = prints.find(target.key_id);
    session.say("\nLooking for key for user '" + t.search + "':\n" + show_key_block(target) +
                (print != prints.end() ? fingerprint_text(print->second, 12) + "\n" : ""));
    if (target.revoked) {
        session.say("\nSorry, this key has been revoked by its owner.\n");
        return session.fail(exit_code::key_signature);
    }
    const UserIdEntry* uid = matching_user_id(t.block(), t.search);
    if (uid == nullptr) return session.fail(exit_code::key_signature);
    std::size_t user_id = static_cast<std::size_t>(uid - t.block().user_ids.data());
    // Only the user ID that matched is tested, so a signature by the same signer on another user
    // ID of the key does not stop this one.
    if (signed_by(t.block(), user_id, t.keys[*signer].key_id)) {
        const UserId* name = primary_user_id(t.keys[*signer]);
        session.say("\n\aKey is already signed by user '" +
                    (name != nullptr ? name->text : std::string()) + "'.\n");
        return session.fail(exit_code::key_signature);
    }
    return certify(session, t, *t.index, user_id, *signer, true);
}

}  // namespace pgp26::pgp2
