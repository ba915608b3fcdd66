// -kr and -krs on a PGP 2.x ring: packets taken out of the ring by pgp
// itself; every other byte of the ring stays as it was (the trust bytes
// that the removal changes aside).
#include "cli/exit_codes.hpp"
#include "pgp2/key_commands.hpp"
#include "pgp2/key_target.hpp"
#include "pgp2/ring_save.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26::pgp2 {

namespace {

// The packets of one user ID: the user ID, its trust packet, its
// signatures with theirs.
std::pair<std::size_t, std::size_t> user_id_span(const KeyBlock& block, std::size_t u) {
    // Works out a half-open range of packet places, the first one to erase and the one just past
    // the last. With the user ID at 2, its trust packet at 3, a signature at 4 with trust at 5 and
    // another at 6 without one, the result is {2, 7}.
    const UserIdEntry& uid = block.user_ids[u];
    std::size_t last = uid.entry.trust.value_or(uid.entry.packet);
    // Takes the maximum over all signatures rather than the last entry, so the range covers each
    // signature and its trust packet wherever they stand.
    for (const Entry& sig : uid.signatures)
        last = std::max(last, sig.trust.value_or(sig.packet));
    return {uid.entry.packet, last + 1};
}

// Erases the packets in [from, to) and indexes the block again, because the entries hold places in
// the packet list and those behind the gap have moved. Places and references taken from the
// block's entries before the call must not be used after it.
void erase_packets(KeyBlock& block, std::size_t from, std::size_t to) {
    block.packets.erase(block.packets.begin() + static_cast<long>(from),
                        block.packets.begin() + static_cast<long>(to));
    index_block(block);
}

// Ends a -kr that removed nothing because the user said no to everything.
int remove_error(const Session& session) {
    return command_error(session, "Keyring remove error.", exit_code::keyring_remove);
}

// Callers treat a result other than zero as failure, so this relies on exit_code::ok being zero.
// The caller chooses the code, as -kr and -krs fail with different ones.
int save_or_fail(const Session& session, Target& t, int code) {
    if (save_public_ring(session, t.ring, t.loaded.file)) return exit_code::ok;
    session.say("\n\aCannot write the key ring '" + t.ring + "'.\n");
    return session.fail(code);
}

// The key's secret key out of the secret ring too, when the user wants it.
void offer_secret_removal(Session& session, const Key& key) {
    std::string secret_ring = secret_ring_name(session);
    auto ring = read_ring_file(secret_ring);
    // Without a readable secret ring there is nothing to offer, and the command goes on without a
    // word.
    if (!ring) return;
    for (std::size_t i = 0; i < ring->keys.size(); ++i) {
        // Keys are matched by key ID alone, not by user ID, and the first match ends the search
        // whatever the answer is.
        if (ring->keys[i].facts.key_id != key.key_id) continue;
        if (!session.console->ask_yes_no("\nKey or user ID is also present in secret keyring.\n"
                                         "Do you also want to remove it from the secret keyring "
                                         "(y/N)? ",
                                         false)) {
            return;
        }
        // Erasing inside the loop works because the function returns before i or the size of the
        // list is used again.
        ring->keys.erase(ring->keys.begin() + static_cast<long>(i));
        // A failed write is only told to the user. The public key has already been removed and
        // saved by then, so the exit code of the command does not change.
        if (save_secret_ring(secret_ring, *ring)) {
            session.say("\nKey removed from secret key ring.\n");
        } else {
            session.say("\n\aCannot write the secret key ring '" + secret_ring + "'.\n");
        }
        return;
    }
}

}  // namespace

// Removes either one user ID or the whole key, and saves the ring once in either case. Nothing is
// written until the user has agreed or force stands in for the answer.
int remove_key(Session& session, const std::string& ring) {
    Target t;
    if (auto code = load_target(session, ring, t, false, exit_code::keyring_remove)) return *code;
    session.say("\nRemoving from key ring: '" + t.ring + "', userid \"" + t.search + "\".\n");
    // load_target gives no exit code when the ring was read but no key matched, so the index has
    // to be tested before key() or block() is used.
    if (!t.index) {
        say_not_found(session, t.ring);
        return exit_code::ok;
    }
    // A copy taken before the removal: its key ID and has_secret are still needed once the block
    // is gone.
    Key key = t.key();
    session.say(show_key_block(key));
    // This question comes even when force is set. A yes falls through to the removal of the whole
    // key, and the second question below is then skipped because the key has several user IDs.
    if (key.user_ids.size() > 1 &&
        !session.console->ask_yes_no(
            "\nKey has more than one user ID.\nDo you want to remove the whole key (y/N)? ",
            false)) {
        // Offers the user IDs one at a time and stops at the first yes, so one run takes out at
        // most one. The number u counts in the key and in its block alike, which needs both to
        // keep their user IDs in the same order.
        for (std::size_t u = 0; u < key.user_ids.size(); ++u) {
            if (!session.console->ask_yes_no("Remove \"" + key.user_ids[u].text + "\" (y/N)? ",
                                             false))
                continue;
            auto [from, to] = user_id_span(t.block(), u);
            erase_packets(t.block(), from, to);
            if (int code = save_or_fail(session, t, exit_code::keyring_remove)) return code;
            session.say("\nUser ID removed from key ring.\n");
            return exit_code::ok;
        }
        session.say("\nNo more user ID's\n");
        return remove_error(session);
    }
    // Only a key with at most one user ID gets here without having been asked about.
    if (key.user_ids.size() <= 1 && !session.settings.force &&
        !session.console->ask_yes_no("\nAre you sure you want this key removed (y/N)? ", false)) {
        return remove_error(session);
    }
    // From here on *t.index names the next block or the end of the list, and t.keys still holds
    // the removed key, so t.block() must not be used any more.
    t.loaded.file.keys.erase(t.loaded.file.keys.begin() + static_cast<long>(*t.index));
    if (int code = save_or_fail(session, t, exit_code::keyring_remove)) return code;
    session.say("\nKey removed from key ring.\n");
    // PGP asks about the secret key only when no ring was named.
    if (session.line.plain.size() < 2 && key.has_secret) offer_secret_removal(session, key);
    return exit_code::ok;
}

// Asks about each signature of one user ID first and erases afterwards, so the places shown and
// chosen stay true during the questions. The ring is written once, after the last erasure.
int remove_signatures(Session& session, const std::string& ring) {
    Target t;
    if (auto code = load_target(session, ring, t, false, exit_code::signature_removal))
        return *code;
    session.say("\nRemoving signatures from userid '" + t.search + "' in key ring '" + t.ring +
                "'\n");
    if (!t.index) {
        say_not_found(session, t.ring);
        return exit_code::ok;
    }
    session.say(show_key_block(t.key()));
    const UserIdEntry* uid = matching_user_id(t.block(), t.search);
    if (uid == nullptr || uid->signatures.empty()) {
        session.say("\nKey has no signatures to remove.\n");
        return exit_code::ok;
    }
    // The number of the user ID is kept instead of the pointer, since indexing the block again
    // after an erasure may leave uid dangling.
    std::size_t u = static_cast<std::size_t>(uid - t.block().user_ids.data());
    SignerNames names;
    // Signer names come from this ring alone; a signer that is not on it is shown with the
    // unknown_signator text.
    add_signer_names(t.loaded.file, names);
    session.say("\nKey has " + std::to_string(uid->signatures.size()) + " signature(s):\n");
    std::vector<std::size_t> chosen;
    for (std::size_t s = 0; s < uid->signatures.size(); ++s) {
        std::uint64_t signer =
            read_signature_facts(t.block().packets[uid->signatures[s].packet]).signer;
        auto name = names.find(signer);
        session.say("sig      " + short_key_id(signer) + std::string(15, ' ') +
                    (name != names.end() ? name->second : std::string(unknown_signator)) + "\n");
        if (session.console->ask_yes_no("Remove this signature (y/N)? ", false)) chosen.push_back(s);
    }
    if (chosen.empty()) {
        session.say("\nNo key signatures removed.\n");
        return exit_code::ok;
    }
    // From the last one back, so that the places of the others hold.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        // Looked up afresh in each round, as the round before has indexed the block again. With
        // signatures 0 and 2 chosen, 2 goes first and 0 keeps its number.
        const Entry& sig = t.block().user_ids[u].signatures[*it];
        // The signature goes together with its trust packet: at 4 with trust at 5, the range is
        // [4, 6); without a trust packet it is [4, 5).
        erase_packets(t.block(), sig.packet, sig.trust.value_or(sig.packet) + 1);
    }
    if (int code = save_or_fail(session, t, exit_code::signature_removal)) return code;
    session.say("\n" + std::to_string(chosen.size()) + " key signature(s) removed.\n");
    return exit_code::ok;
}

}  // namespace pgp26::pgp2
