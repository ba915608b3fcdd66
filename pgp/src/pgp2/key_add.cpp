// -ka on a PGP 2.x ring: new keys put in front of the ring (as PGP adds
// them), new user IDs, signatures and revocations merged into the keys
// there, each with a trust packet; the new signatures checked by gpg1 on a
// throw-away copy first. A key file is read by pgp itself, binary or
// armored; version 4 keys are refused, since PGP 2.x cannot read a ring
// that holds one.
#include <cstdio>
#include <iterator>
#include <set>

#include "cli/exit_codes.hpp"
#include "files/output.hpp"
#include "files/reading.hpp"
#include "keys/key_words.hpp"
#include "messages/packets.hpp"
#include "pgp2/certify.hpp"
#include "pgp2/checks.hpp"
#include "pgp2/key_commands.hpp"
#include "pgp2/key_target.hpp"
#include "pgp2/ring_save.hpp"
#include "bridge/scratch_dir.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

namespace {

int add_error(const Session& session) {
    return command_error(session, "Keyring add error.", exit_code::keyring_add);
}

std::string count_line(long count, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%4ld %s\n", count, what);
    return text;
}

// A new signature, to be found again in gpg1's check.
struct NewSignature {
    std::uint64_t key = 0;
    std::string user_id;
    SignatureFacts facts;
};

struct Merge {
    long keys = 0;
    long user_ids = 0;
    long signatures = 0;
    long revocations = 0;
    std::vector<NewSignature> added;
    std::vector<std::uint64_t> new_keys;
    std::string report;

    bool anything() const { return keys + user_ids + signatures + revocations > 0; }
};

std::string name_of(const SignerNames& names, std::uint64_t id) {
    auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
}

void note_signatures(Merge& merge, const KeyBlock& block, std::size_t u) {
    for (const Entry& sig : block.user_ids[u].signatures) {
        merge.added.push_back({block.facts.key_id, user_id_text(block, block.user_ids[u]),
                               read_signature_facts(block.packets[sig.packet])});
    }
}

// A key of the file that the ring does not have: in front of the ring.
void add_new_key(RingFile& ring, const KeyBlock& from_file, Merge& merge) {
    auto bare = parse_ring(block_without_trust(from_file));
    if (!bare || bare->keys.size() != 1) return;
    KeyBlock block = std::move(bare->keys.front());
    add_missing_trust(block);
    Key key = key_of(block, {});
    char mark = key.revoked ? '#' : ' ';
    const UserId* uid = primary_user_id(key);
    merge.report += key_line("pub", mark, key.bits, short_key_id(key.key_id), key.created,
                             " " + (uid != nullptr ? uid->text : std::string())) +
                    "\n";
    for (std::size_t u = 0; u < block.user_ids.size(); ++u)
        note_signatures(merge, block, u);
    merge.new_keys.push_back(block.facts.key_id);
    ++merge.keys;
    std::vector<KeyBlock> keys;
    keys.reserve(ring.keys.size() + 1);
    keys.push_back(std::move(block));
    std::move(ring.keys.begin(), ring.keys.end(), std::back_inserter(keys));
    ring.keys = std::move(keys);
}

// What the file has for a key the ring holds: the new user IDs, signatures
// and revocations.
void merge_key(KeyBlock& block, const KeyBlock& from_file, const SignerNames& names,
               Merge& merge) {
    std::set<std::string> known;
    for (const RawPacket& p : block.packets)
        known.insert(p.bytes);
    const std::string key_name =
        block.user_ids.empty() ? std::string() : user_id_text(block, block.user_ids.front());
    for (const Entry& sig : from_file.key_signatures) {
        const RawPacket& p = from_file.packets[sig.packet];
        if (known.count(p.bytes) != 0 || read_signature_facts(p).sig_class != 0x20) continue;
        std::size_t at = block.key_trust.value_or(0) + 1;
        for (const Entry& own : block.key_signatures)
            at = std::max(at, own.trust.value_or(own.packet) + 1);
        block.packets.insert(block.packets.begin() + static_cast<long>(at), p);
        index_block(block);
        merge.report += "Key revocation certificate from \"" + key_name + "\".\n";
        ++merge.revocations;
    }
    for (const UserIdEntry& file_uid : from_file.user_ids) {
        std::string text = user_id_text(from_file, file_uid);
        std::optional<std::size_t> u;
        for (std::size_t i = 0; i < block.user_ids.size(); ++i) {
            if (user_id_text(block, block.user_ids[i]) == text) u = i;
        }
        if (!u) {
            // A new user ID goes after the others, with its signatures.
            std::size_t at = 1;
            if (!block.user_ids.empty()) {
                const UserIdEntry& last = block.user_ids.back();
                at = last.entry.trust.value_or(last.entry.packet) + 1;
                for (const Entry& sig : last.signatures)
                    at = std::max(at, sig.trust.value_or(sig.packet) + 1);
            } else {
                at = block.key_trust.value_or(0) + 1;
            }
            block.packets.insert(block.packets.begin() + static_cast<long>(at),
                                 from_file.packets[file_uid.entry.packet]);
            block.packets.insert(block.packets.begin() + static_cast<long>(at + 1),
                                 trust_packet(0));
            index_block(block);
            u = block.user_ids.size() - 1;
            for (std::size_t i = 0; i < block.user_ids.size(); ++i) {
                if (block.user_ids[i].entry.packet == at) u = i;
            }
            merge.report += "New userid: \"" + text + "\".\n";
            ++merge.user_ids;
        }
        for (const Entry& sig : file_uid.signatures) {
            const RawPacket& p = from_file.packets[sig.packet];
            if (known.count(p.bytes) != 0) continue;
            SignatureFacts facts = read_signature_facts(p);
            add_certification(block, *u, p, 0);
            merge.added.push_back({block.facts.key_id, text, facts});
            std::string signer = name_of(names, facts.signer);
            merge.report += signer.empty()
                                ? "New signature from keyID " + short_key_id(facts.signer) +
                                      " on userid \"" + text + "\"\n"
                                : "New signature from " + signer + "\non userid \"" + text + "\"\n";
            ++merge.signatures;
        }
    }
}

// The check's outcome for one new signature: a good one is marked checked,
// a bad one taken out again.
void apply_check(RingFile& ring, const NewSignature& sig, char mark) {
    for (KeyBlock& block : ring.keys) {
        if (block.facts.key_id != sig.key) continue;
        for (const UserIdEntry& uid : block.user_ids) {
            if (user_id_text(block, uid) != sig.user_id) continue;
            for (const Entry& entry : uid.signatures) {
                SignatureFacts facts = read_signature_facts(block.packets[entry.packet]);
                if (facts.signer != sig.facts.signer || facts.created != sig.facts.created ||
                    facts.sig_class != sig.facts.sig_class)
                    continue;
                if (mark == '!') {
                    set_trust(block, entry, trust::signature_checked);
                } else if (mark == '*') {
                    std::size_t end = entry.trust.value_or(entry.packet) + 1;
                    block.packets.erase(block.packets.begin() + static_cast<long>(entry.packet),
                                        block.packets.begin() + static_cast<long>(end));
                    index_block(block);
                }
                return;
            }
        }
    }
}

// gpg1 checks the new signatures on a copy of the merged ring. The lines of
// -kc for those whose signer is known.
std::string check_new_signatures(const Session& session, RingFile& ring, const Merge& merge) {
    ScratchDir scratch;
    std::string copy = scratch / "pubring.pgp";
    if (!scratch.ok() || !write_output_file(copy, ring_bytes(ring))) return {};
    CheckResults checks = check_certifications(session, copy).value_or(CheckResults{});
    SignerNames names;
    add_signer_names(ring, names);
    std::string report;
    for (const NewSignature& sig : merge.added) {
        char mark = take_check_mark(checks, CheckKey{sig.key, sig.user_id, sig.facts.signer,
                                                     sig.facts.created, sig.facts.sig_class});
        apply_check(ring, sig, mark);
        auto name = names.find(sig.facts.signer);
        if (name == names.end()) continue;
        report += checked_signature_line(mark, short_key_id(sig.facts.signer), true,
                                         sig.facts.created, name->second) +
                  "\n";
        if (mark == '*') report += check_failure_line("\a**** BAD SIGNATURE! ****") + "\n";
    }
    return report;
}

}  // namespace

int add_keys(Session& session, const std::string& ring) {
    std::string key_file;
    if (auto code = key_file_argument(session, key_file)) return *code;
    return add_key_file(session, key_file, ring);
}

int add_key_file(Session& session, const std::string& key_file, const std::string& ring) {
    auto file = read_key_file(key_file);
    if (!file || file->keys.empty()) {
        session.say("\nNo keys found in '" + key_file + "'.\n");
        return add_error(session);
    }
    if (!openpgp::takes_pgp2_keys(ring)) {
        session.say("\n\aThe key ring '" + ring +
                    "' holds OpenPGP (version 4) keys: PGP 2.x keys\ncannot be added to it.\n");
        return add_error(session);
    }
    RingFile target;
    if (file_exists(ring)) {
        auto loaded = read_ring_file(ring);
        if (!loaded) {
            session.say("\n\aCould not read key from file '" + ring + "'.\n");
            return add_error(session);
        }
        target = std::move(*loaded);
    }
    SignerNames names;
    add_signer_names(target, names);
    add_signer_names(*file, names);
    session.say("\nLooking for new keys...\n");
    Merge merge;
    for (const KeyBlock& block : file->keys) {
        if (block.facts.secret) {
            session.say("\n\aSecret key " + short_key_id(block.facts.key_id) +
                        " is not added: pgp adds public keys to a PGP 2.x ring only.\n");
            continue;
        }
        if (!block.facts.readable || (block.facts.version != 2 && block.facts.version != 3)) {
            session.say("\n\aA version " + std::to_string(block.facts.version) +
                        " key is not added to '" + ring +
                        "': PGP 2.x reads only\nversion 3 keys, and cannot read a ring that "
                        "holds another kind.\n");
            continue;
        }
        KeyBlock* known = nullptr;
        for (KeyBlock& mine : target.keys) {
            if (mine.facts.key_id == block.facts.key_id) known = &mine;
        }
        if (known == nullptr) {
            add_new_key(target, block, merge);
        } else {
            merge_key(*known, block, names, merge);
        }
    }
    session.say(merge.report);
    if (!merge.anything()) {
        session.say("No new keys or signatures in keyfile.\n");
        return exit_code::ok;
    }
    std::string checks = check_new_signatures(session, target, merge);
    session.say("\nChecking signatures...\n" + checks + "\n");
    std::string summary = "\nKeyfile contains:\n";
    if (merge.keys > 0) summary += count_line(merge.keys, "new key(s)");
    if (merge.signatures > 0) summary += count_line(merge.signatures, "new signatures(s)");
    if (merge.user_ids > 0) summary += count_line(merge.user_ids, "new user ID(s)");
    if (merge.revocations > 0) summary += count_line(merge.revocations, "new revocation(s)");
    session.say(summary);
    if (!save_public_ring(session, ring, target)) {
        session.say("\n\aCannot write the key ring '" + ring + "'.\n");
        return add_error(session);
    }

    Target t;
    t.ring = ring;
    auto loaded = load_ring(session, ring);
    if (!loaded) return add_error(session);
    t.loaded = std::move(*loaded);
    t.keys = keys_of(t.loaded);
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < t.keys.size(); ++i) {
        for (std::uint64_t id : merge.new_keys) {
            if (t.keys[i].key_id == id) fresh.push_back(i);
        }
    }
    // A new key that is one's own: offered as an ultimately trusted introducer.
    for (std::size_t i : fresh) {
        if (!t.keys[i].has_secret) continue;
        const UserId* uid = primary_user_id(t.keys[i]);
        session.say("\nKey for user ID \"" + (uid != nullptr ? uid->text : std::string()) +
                    "\"\nalso appears in the secret key ring.");
        if (!session.console->ask_yes_no(
                "\nUse this key as an ultimately-trusted introducer (y/N)? ", false))
            continue;
        KeyBlock& block = t.loaded.file.keys[i];
        set_trust(block, {0, block.key_trust},
                  static_cast<std::uint8_t>(trust::buckstop | trust::owner_ultimate));
        if (!save_public_ring(session, ring, t.loaded.file)) return add_error(session);
        t.keys = keys_of(t.loaded);
    }
    if (session.batch() || session.line.has('f')) return exit_code::ok;
    std::vector<std::size_t> uncertified;
    for (std::size_t i : fresh) {
        const Key& k = t.keys[i];
        if (k.validity != 'f' && k.validity != 'u' && !k.revoked && !k.user_ids.empty())
            uncertified.push_back(i);
    }
    auto signer = signing_index(session, t.keys);
    if (uncertified.empty() || !signer) return exit_code::ok;
    if (!session.console->ask_yes_no("\nOne or more of the new keys are not fully certified.\n"
                                     "Do you want to certify any of these keys yourself (y/N)? ",
                                     false)) {
        return exit_code::ok;
    }
    auto prints = fingerprints(session, ring);
    for (std::size_t i : uncertified) {
        auto print = prints.find(t.keys[i].key_id);
        session.say(show_key_block(t.keys[i]) +
                    (print != prints.end() ? fingerprint_text(print->second, 0) + "\n" : ""));
        if (!session.console->ask_yes_no("\nDo you want to certify this key yourself (y/N)? ",
                                         false))
            continue;
        if (signed_by(t.loaded.file.keys[i], 0, t.keys[*signer].key_id)) continue;
        certify(session, t, i, 0, *signer, true);
    }
    return exit_code::ok;
}

}  // namespace pgp26::pgp2
