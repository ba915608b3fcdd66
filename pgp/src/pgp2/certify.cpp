/*
 * Signs one user ID of a key on scratch rings and copies the resulting signature into the loaded
 * ring. certify cuts the ring down to the blocks gpg1 needs, runs the signing through the pass
 * phrase dialogue, and lets new_signatures pick out what gpg1 added. The loaded ring changes only
 * once such a signature has been found; then trust is worked out again and the ring saved. A
 * refusal or failure on the way ends in signature_error.
 */
#include "pgp2/certify.hpp"

#include <set>

#include "cli/exit_codes.hpp"
#include "passphrases/passphrase.hpp"
#include "pgp2/ring_save.hpp"
#include "pgp2/scratch_rings.hpp"
#include "pgp2/trust_bytes.hpp"

namespace pgp26::pgp2 {

namespace {

int signature_error(const Session& session) {
    return command_error(session, "Key signature error.", exit_code::key_signature);
}

std::vector<std::size_t> all_user_ids(const KeyBlock& block) {
    std::vector<std::size_t> out;
    for (std::size_t u = 0; u < block.user_ids.size(); ++u)
        out.push_back(u);
    return out;
}

// The signatures gpg1 added to the key's one user ID on the scratch ring.
std::vector<RawPacket> new_signatures(const std::string& scratch_ring, const KeyBlock& original,
                                      std::size_t user_id) {
    std::vector<RawPacket> out;
    auto ring = read_ring_file(scratch_ring);
    if (!ring) return out;
    // Old and new signatures are told apart by their whole packet bytes, so those already on the
    // user ID are not added twice.
    std::set<std::string> known;
    for (const Entry& sig : original.user_ids[user_id].signatures)
        known.insert(original.packets[sig.packet].bytes);
    for (const KeyBlock& block : ring->keys) {
        if (block.facts.key_id != original.facts.key_id || block.user_ids.empty()) continue;
        // The scratch copy of the target has one user ID, so it is at the front there, whatever
        // user_id is in the original block.
        for (const Entry& sig : block.user_ids.front().signatures) {
            const RawPacket& p = block.packets[sig.packet];
            if (known.count(p.bytes) == 0 && read_signature_facts(p).version == 3)
                out.push_back(p);
        }
    }
    return out;
}

}  // namespace

int certify(Session& session, Target& t, std::size_t key, std::size_t user_id,
            std::size_t signer, bool ask_first) {
    if (ask_first && !session.batch() &&
        !session.console->ask_yes_no(
            "\n\nREAD CAREFULLY:  Based on your own direct first-hand knowledge, are\n"
            "you absolutely certain that you are prepared to solemnly certify that\n"
            "the above public key actually belongs to the user specified by the\n"
            "above user ID (y/N)? ",
            false)) {
        return signature_error(session);
    }
    const KeyBlock& target = t.loaded.file.keys[key];
    std::string packets = trimmed_block(target, {user_id});
    // A self-signature needs no second block, since the target's own is already there.
    if (signer != key) {
        packets += trimmed_block(t.loaded.file.keys[signer], all_user_ids(t.loaded.file.keys[signer]));
    }
    ScratchRings scratch;
    if (!prepare_scratch(session, scratch, packets)) return signature_error(session);
    GpgCall sign;
    sign.args = {"--yes",      "--pgp2", "--local-user", "0x" + long_id(t.keys[signer].key_id),
                 "--sign-key", "0x" + long_id(target.facts.key_id)};
    PassphraseDialogue dialogue = secret_key_dialogue(&t.keys[signer]);
    // Outside batch mode this skips the session's phrases; the empty one is still tried before the
    // question.
    dialogue.use_advance = session.batch();
    GpgResult result;
    UnlockOutcome outcome = unlock_secret_key(session, dialogue, [&](const std::string& phrase) {
        result = run_gpg_with_passphrase(scratch.home, sign, phrase);
        return passphrase_verdict(result);
    });
    // An accepted phrase does not prove success: passphrase_verdict also accepts a nonzero exit
    // once SIG_CREATED was reported.
    if (outcome != UnlockOutcome::unlocked || !result.ok()) return signature_error(session);
    // target refers into the loaded ring, so the comparison has to come before add_certification
    // changes that block.
    std::vector<RawPacket> added = new_signatures(scratch.public_ring(), target, user_id);
    if (added.empty()) return signature_error(session);
    session.say("Just a moment....");
    for (const RawPacket& sig : added)
        add_certification(t.loaded.file.keys[key], user_id, sig, trust::signature_checked);
    session.say("\nKey signature certificate added.\n");
    // The maintenance pass: a key that became fully valid and has no owner
    // trust yet, PGP asks about.
    std::vector<Key> before = t.keys;
    update_trust(t.loaded.file, trust_numbers(session));
    t.keys = keys_of(t.loaded);
    // The old and new lists are compared by index, so the refresh must keep the keys in the same
    // order and number. A key that was already 'f', has an owner trust or has a secret key is
    // passed over.
    for (std::size_t i = 0; i < t.keys.size() && !session.batch(); ++i) {
        bool now_valid = t.keys[i].validity == 'f' && before[i].validity != 'f';
        if (now_valid && t.keys[i].owner_trust == '-' && !t.keys[i].has_secret)
            ask_owner_trust(session, t, i);
    }
    if (!save_public_ring(session, t.ring, t.loaded.file)) {
        session.say("\n\aCannot write the key ring '" + t.ring + "'.\n");
        return signature_error(session);
    }
    return exit_code::ok;
}

}  // namespace pgp26::pgp2
