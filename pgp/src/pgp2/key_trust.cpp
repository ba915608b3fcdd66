// -ke and -kd on a PGP 2.x ring: owner trust, the ultimately trusted own
// key and the disabled bit set in PGP's trust bytes; a key's compromise
// certificate made by gpg1 on throw-away rings and put into the ring.
#include "cli/exit_codes.hpp"
#include "files/reading.hpp"
#include "keys/key_words.hpp"
#include "keys/owner_trust.hpp"
#include "messages/packets.hpp"
#include "passphrases/passphrase.hpp"
#include "pgp2/key_commands.hpp"
#include "pgp2/key_target.hpp"
#include "pgp2/ring_save.hpp"
#include "pgp2/scratch_rings.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

namespace {

// Says the edit error and gives its code; the callers have already said what went wrong, where
// there is more to say.
int edit_error(const Session& session) {
    return command_error(session, "Keyring edit error.", exit_code::keyring_edit);
}

// A key without a trust packet reads as 0, the same as one whose trust byte has no bit set.
std::uint8_t key_trust(const KeyBlock& block) {
    return trust_value(block, block.key_trust).value_or(0);
}

// Tells the user about a failed write but leaves the exit code to the caller, because -ke and -kd
// end with different ones.
bool save(const Session& session, Target& t) {
    if (save_public_ring(session, t.ring, t.loaded.file)) return true;
    session.say("\n\aCannot write the key ring '" + t.ring + "'.\n");
    return false;
}

// The word before "certification from:", from the signature's trust byte.
std::string certification_word(std::uint8_t signature_trust) {
    // Without the on-path bit the rest of the byte is not looked at: even a signature marked as
    // ultimate is called questionable.
    if ((signature_trust & trust::signature_on_path) == 0) return "Questionable";
    switch (signature_trust & trust::signature_mask) {
        case trust::owner_ultimate:
            return "Axiomatically trusted";
        case trust::owner_complete:
            return "Completely trusted";
        case trust::owner_marginal:
            return "Generally trusted";
        case trust::owner_untrusted:
            return "Untrusted";
        default:
            return "Questionable";
    }
}

// How far the owner is trusted to certify keys; nothing while undefined.
std::string owner_sentence(std::uint8_t owner_trust) {
    // The byte also carries other bits, such as the disabled one, so it is masked before the
    // comparison. An empty result adds no line to the display.
    switch (owner_trust & trust::owner_mask) {
        case trust::owner_ultimate:
            return "This user is ultimately trusted to certify other keys.\n";
        case trust::owner_complete:
            return "This user is completely trusted to certify other keys.\n";
        case trust::owner_marginal:
            return "This user is generally trusted to certify other keys.\n";
        case trust::owner_untrusted:
            return "This user is untrusted to certify other keys.\n";
        default:
            return {};
    }
}

// Puts together the key, the owner's trust and, for each user ID, its validity and the
// certifications on it. Key and block must describe the same key, since u numbers the user IDs of
// both.
std::string trust_display(const Target& t, const KeyBlock& block, const Key& key) {
    SignerNames names;
    add_signer_names(t.loaded.file, names);
    std::string display = show_key_block(key) + owner_sentence(key_trust(block));
    for (std::size_t u = 0; u < key.user_ids.size(); ++u) {
        display += validity_sentence(key.user_ids[u].validity);
        for (const Entry& sig : block.user_ids[u].signatures) {
            std::uint64_t signer = read_signature_facts(block.packets[sig.packet]).signer;
            auto name = names.find(signer);
            // Leaves out the key's signatures on itself and those whose signer is not on this
            // ring, for which there is no name to show.
            if (signer == key.key_id || name == names.end()) continue;
            display += "  " + certification_word(trust_value(block, sig.trust).value_or(0)) +
                       " certification from:\n  " + name->second + "\n";
        }
    }
    return display;
}

// PGP's answers 1..4 -> the owner trust value.
std::optional<std::uint8_t> owner_trust_for(char answer) {
    // Answer 1 sets the trust to unknown, which is a value of its own; an empty result means that
    // nothing was chosen and the byte must stay.
    switch (answer) {
        case '1':
            return trust::owner_unknown;
        case '2':
            return trust::owner_untrusted;
        case '3':
            return trust::owner_marginal;
        case '4':
            return trust::owner_complete;
        default:
            return std::nullopt;
    }
}

// Path for someone else's key. Leaving the trust alone counts as success and skips the write.
int edit_owner_trust(Session& session, Target& t) {
    session.say("\nNo secret key available.  Editing public key trust parameter.\n");
    if (!ask_owner_trust(session, t, *t.index)) return exit_code::ok;
    if (!save(session, t)) return edit_error(session);
    session.say("Public key ring updated.\n");
    return exit_code::ok;
}

// One's own key: the pass phrase is checked by a signature gpg1 makes into
// memory.
bool unlock_own(Session& session, const std::string& ring, const Key& key) {
    // Only the verdict on the pass phrase matters here: the signed text goes to standard output
    // instead of a file and is then dropped.
    GpgCall probe;
    probe.input = std::string("pgp pass phrase check\n");
    probe.args = {"--local-user", "0x" + long_id(key.key_id), "--output", "-", "--sign"};
    GpgHome home = session.gpg1_for(ring);
    // The lambda runs gpg1 with a phrase and turns the result into a verdict, from which
    // unlock_secret_key decides the outcome. Anything but unlocked counts as failure.
    UnlockOutcome outcome = unlock_secret_key(
        session, secret_key_dialogue(&key, true), [&](const std::string& phrase) {
            return passphrase_verdict(run_gpg_with_passphrase(home, probe, phrase));
        });
    return outcome == UnlockOutcome::unlocked;
}

// Path for a key whose secret key is at hand. The pass phrase comes before any question, and the
// only thing that can change is the trust byte.
int edit_own_key(Session& session, Target& t) {
    const Key& key = t.key();
    session.say(show_key_block(key));
    if (!unlock_own(session, t.ring, key)) return edit_error(session);
    bool changed = false;
    // A key that is already axiomatic is not asked about, so for such a key the run ends without
    // changes.
    if (!is_axiomatic(t.block()) &&
        session.console->ask_yes_no("\nUse this key as an ultimately-trusted introducer (y/N)? ",
                                    false)) {
        // The new byte is built afresh: of the old one only the disabled bit survives, and
        // buckstop and ultimate owner trust are set. A disabled key therefore stays disabled.
        std::uint8_t old = key_trust(t.block());
        // The pair {0, key_trust} stands for the key packet, always at place 0 of the block, and
        // its trust packet if it has one.
        set_trust(t.block(), {0, t.block().key_trust},
                  static_cast<std::uint8_t>((old & trust::disabled) | trust::buckstop |
                                            trust::owner_ultimate));
        changed = true;
    }
    const UserId* current = primary_user_id(key);
    session.say("\nCurrent user ID: " + (current != nullptr ? current->text : std::string()));
    if (session.console->ask_yes_no("\nDo you want to add a new user ID (y/N)? ", false)) {
        session.say(
            "\n\aA new user ID cannot be added to a PGP 2.x key here: it needs a\n"
            "self-signature, and GnuPG 1.4 would make it on a ring it writes in its own\n"
            "form.  Add it with PGP 2.x itself.\n");
        return edit_error(session);
    }
    if (session.console->ask_yes_no("\nDo you want to change your pass phrase (y/N)? ", false)) {
        session.say(
            "\n\aThe pass phrase of a PGP 2.x secret key cannot be changed here: GnuPG 1.4\n"
            "would protect the key in a way that PGP 2.x cannot read.  Change it with\n"
            "PGP 2.x itself.\n");
        return edit_error(session);
    }
    // Reached only when the user ID and pass phrase questions were both declined. The trust byte
    // has so far changed in memory alone, and the write below is what makes it last.
    if (!changed) {
        session.say("(No changes will be made.)\n");
        return exit_code::ok;
    }
    if (!save(session, t)) return edit_error(session);
    session.say("\nPublic key ring updated.\n");
    return exit_code::ok;
}

// gpg1 makes the compromise certificate on throw-away rings.
std::optional<RawPacket> compromise_certificate(Session& session, const Target& t) {
    // Builds a small ring with just this key, lets gpg1 write the certificate to a file there, and
    // picks the right packet out of that file. The user's ring is not changed here; the caller
    // puts the packet in.
    const Key& key = t.key();
    ScratchRings scratch;
    const KeyBlock& block = t.loaded.file.keys[*t.index];
    std::vector<std::size_t> first_user_id;
    // One user ID is enough for the scratch ring; a key without any is passed on with none.
    if (!block.user_ids.empty()) first_user_id.push_back(0);
    if (!prepare_scratch(session, scratch, trimmed_block(block, first_user_id)))
        return std::nullopt;
    GpgCall make;
    make.batch = false;  // gpg1 makes it only when not in batch mode
    make.commands = "y\n";
    make.args = {"--no-tty", "--pgp2",       "--yes",       "--output",
                 scratch.dir / "revoke.pgp", "--gen-revoke", "0x" + long_id(key.key_id)};
    GpgResult result;
    UnlockOutcome outcome = unlock_secret_key(
        session, secret_key_dialogue(&key, true), [&](const std::string& phrase) {
            result = run_gpg_with_passphrase(scratch.home, make, phrase);
            return passphrase_verdict(result);
        });
    if (outcome != UnlockOutcome::unlocked) return std::nullopt;
    // gpg1 armors it whatever it is told.
    std::string made = read_whole_file(scratch.dir / "revoke.pgp").value_or("");
    // The first byte of a binary packet has its top bit set, while armor is plain ASCII. Armor
    // opens with '-', 0x2D, and 0x2D & 0x80 is 0, so it is decoded; a packet starting with 0x89 is
    // left as it is.
    if (!made.empty() && (static_cast<unsigned char>(made[0]) & 0x80) == 0)
        made = dearmor(made).value_or("");
    auto packets = read_ring_packets(made);
    if (!packets) return std::nullopt;
    // Takes the first signature of class 0x20, the OpenPGP key revocation, and passes over
    // whatever else the file holds.
    for (const RawPacket& p : *packets) {
        if (p.tag == tag_signature && read_signature_facts(p).sig_class == 0x20) return p;
    }
    return std::nullopt;
}

}  // namespace

// Takes the index as an argument instead of t.index, so it can ask about a key other than the one
// the command named. The caller has to save the ring after a true result.
bool ask_owner_trust(Session& session, Target& t, std::size_t index) {
    const Key& key = t.keys[index];
    KeyBlock& block = t.loaded.file.keys[index];
    session.say(trust_display(t, block, key) + "\nCurrent trust for this key's owner is: " +
                std::string(owner_trust_word(key_trust(block))) + "\n");
    const UserId* uid = primary_user_id(key);
    std::string answer =
        session.console->ask(owner_trust_question(uid != nullptr ? uid->text : std::string()));
    // Only the first character counts, so "3x" is read as 3. An empty answer becomes '\0', which
    // matches no choice.
    auto value = owner_trust_for(answer.empty() ? '\0' : answer[0]);
    if (!value) return false;  // anything else leaves the trust as it was
    // Replaces the owner trust bits alone; the disabled bit and the others outside the mask are
    // carried over.
    std::uint8_t old = key_trust(block);
    set_trust(block, {0, block.key_trust},
              static_cast<std::uint8_t>((old & ~trust::owner_mask) | *value));
    // The Keys were made from the old byte, so they are made again. This ends the life of the old
    // list: key and uid above must not be used past this point.
    t.keys = keys_of(t.loaded);
    return true;
}

int edit_key(Session& session, const std::string& ring) {
    Target t;
    if (auto code = load_target(session, ring, t, false, exit_code::keyring_edit)) return *code;
    session.say("\nEditing userid \"" + t.search + "\" in key ring: '" + t.ring + "'.\n");
    if (!t.index) {
        say_not_found(session, t.ring);
        return edit_error(session);
    }
    // A revoked key is turned away before the split below, so neither kind of edit can change its
    // trust.
    if (t.key().revoked) {
        session.say(show_key_block(t.key()) + "\n\aThis key has been revoked by its owner.\n");
        return edit_error(session);
    }
    return t.key().has_secret ? edit_own_key(session, t) : edit_owner_trust(session, t);
}

int disable_key(Session& session, const std::string& ring) {
    Target t;
    // Disabled keys are included here, unlike in the other key commands, because this one must
    // find them to enable them again.
    if (auto code = load_target(session, ring, t, true, exit_code::key_signature)) return *code;
    if (!t.index) {
        say_not_found(session, t.ring);
        return session.fail(exit_code::key_signature);
    }
    Key key = t.key();
    session.say(show_key_block(key));
    if (key.revoked) session.say("Key has been revoked.\n");
    if (key.disabled) session.say("Key is disabled.\n");
    if (key.has_secret) {
        const UserId* uid = primary_user_id(key);
        if (session.console->ask_yes_no("\nDo you want to permanently revoke your public key\n"
                                        "by issuing a secret key compromise certificate\nfor \"" +
                                            (uid != nullptr ? uid->text : std::string()) +
                                            "\" (y/N)? ",
                                        false)) {
            // The question above is put for a revoked key too; a yes then ends the command without
            // a second certificate and without an error.
            if (key.revoked) {
                session.say("This key has already been revoked.\n");
                return exit_code::ok;
            }
            // Making the certificate comes before any change to the block, so a failure leaves the
            // ring untouched in memory and on disk.
            auto certificate = compromise_certificate(session, t);
            if (!certificate) {
                return command_error(session, "Key signature error.", exit_code::key_signature);
            }
            // It stands right after the key and its trust packet, with no
            // trust packet of its own.
            KeyBlock& block = t.block();
            // With the key at 0 and its trust packet at 1, the certificate goes to 2; without a
            // trust packet, to 1. Signatures already standing on the key push it further back: one
            // at 2 without trust makes it 3.
            std::size_t at = block.key_trust.value_or(0) + 1;
            for (const Entry& sig : block.key_signatures)
                at = std::max(at, sig.trust.value_or(sig.packet) + 1);
            block.packets.insert(block.packets.begin() + static_cast<long>(at), *certificate);
            // The insertion has moved every user ID packet behind it, so the entries must be
            // worked out anew.
            index_block(block);
            if (!save(session, t)) return session.fail(exit_code::key_signature);
            session.say("\nKey compromise certificate created.\n");
            return exit_code::ok;
        }
    }
    // Reached for keys without a secret key and for own keys whose owner declined to revoke. A no
    // here ends with the error code, and nothing is written.
    if (!ask_disable_or_enable(session, key.disabled)) {
        return session.fail(exit_code::key_signature);
    }
    // The exclusive or flips the one bit, so the same lines disable an enabled key and enable a
    // disabled one. The other bits, owner trust among them, stay as they were.
    std::uint8_t old = key_trust(t.block());
    set_trust(t.block(), {0, t.block().key_trust},
              static_cast<std::uint8_t>(old ^ trust::disabled));
    if (!save(session, t)) return session.fail(exit_code::key_signature);
    return exit_code::ok;
}

}  // namespace pgp26::pgp2
