// -ka on a PGP 2.x ring: new keys put in front of the ring (as PGP adds
// them), new user IDs, signatures and revocations merged into the keys
// there, each with a trust packet; the new signatures checked by gpg1 on a
// throw-away copy first. A key file is read by pgp itself, binary or
// armored; version 4 keys are refused, since PGP 2.x cannot read a ring
// that holds one.
#include <iterator>
#include <set>

#include "bridge/scratch_dir.hpp"
#include "files/output.hpp"
#include "openpgp/ring_kind.hpp"
#include "pgp2/checks.hpp"
#include "pgp2/pgp2_engine.hpp"
#include "pgp2/ring_save.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

namespace {

// A new signature, to be found again in gpg1's check.
struct NewSignature {
    std::uint64_t key = 0;
    std::string user_id;
    SignatureFacts facts;
};

struct Merge {
    KeysAdded& out;
    std::vector<NewSignature> added;

    bool anything() const {
        return out.keys + out.user_ids + out.signatures + out.revocations > 0;
    }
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
    AddedItem item;
    item.key = key_of(block, {});
    merge.out.items.push_back(std::move(item));
    for (std::size_t u = 0; u < block.user_ids.size(); ++u)
        note_signatures(merge, block, u);
    merge.out.new_keys.push_back(block.facts.key_id);
    ++merge.out.keys;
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
        AddedItem item;
        item.kind = AddedItem::Kind::revocation;
        item.user_id = key_name;
        merge.out.items.push_back(std::move(item));
        ++merge.out.revocations;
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
            AddedItem item;
            item.kind = AddedItem::Kind::user_id;
            item.user_id = text;
            merge.out.items.push_back(std::move(item));
            ++merge.out.user_ids;
        }
        for (const Entry& sig : file_uid.signatures) {
            const RawPacket& p = from_file.packets[sig.packet];
            if (known.count(p.bytes) != 0) continue;
            SignatureFacts facts = read_signature_facts(p);
            add_certification(block, *u, p, 0);
            merge.added.push_back({block.facts.key_id, text, facts});
            AddedItem item;
            item.kind = AddedItem::Kind::signature;
            item.user_id = text;
            item.signer = facts.signer;
            item.signer_name = name_of(names, facts.signer);
            merge.out.items.push_back(std::move(item));
            ++merge.out.signatures;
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

// gpg1 checks the new signatures on a copy of the merged ring. "Checking
// signatures...": each key with its new signatures whose signer is known.
void check_new_signatures(const Session& session, RingFile& ring, Merge& merge) {
    ScratchDir scratch;
    std::string copy = scratch / "pubring.pgp";
    if (!scratch.ok() || !write_output_file(copy, ring_bytes(ring))) return;
    CheckResults checks = check_certifications(session, copy).value_or(CheckResults{});
    add_signer_names(ring, merge.out.names);
    std::vector<Key>& shown = merge.out.checked;
    for (const NewSignature& sig : merge.added) {
        char check = take_check(checks, CheckKey{sig.key, sig.user_id, sig.facts.signer,
                                                 sig.facts.created, sig.facts.sig_class});
        apply_check(ring, sig, pgp_check_mark(check));
        if (merge.out.names.count(sig.facts.signer) == 0) continue;
        if (shown.empty() || shown.back().key_id != sig.key) {
            for (const KeyBlock& block : ring.keys) {
                if (block.facts.key_id != sig.key) continue;
                Key key = key_of(block, {});
                key.user_ids.resize(std::min<std::size_t>(key.user_ids.size(), 1));
                if (key.user_ids.empty()) key.user_ids.emplace_back();
                key.user_ids.front().signatures.clear();
                shown.push_back(std::move(key));
                break;
            }
        }
        Signature checked;
        checked.signer = sig.facts.signer;
        checked.date = sig.facts.created;
        checked.check = check;
        shown.back().user_ids.front().signatures.push_back(checked);
    }
}

}  // namespace

KeysAdded Pgp2Engine::add_key_file(const std::string& key_file) {
    KeysAdded out;
    auto file = read_key_file(key_file);
    if (!file || file->keys.empty()) {
        out.outcome = KeysAdded::Outcome::no_keys;
        return out;
    }
    if (!openpgp::takes_pgp2_keys(ring_)) {
        session_.say("\n\aThe key ring '" + ring_ +
                     "' holds OpenPGP (version 4) keys: PGP 2.x keys\ncannot be added to it.\n");
        return out;
    }
    RingFile target;
    if (file_exists(ring_)) {
        auto loaded = read_ring_file(ring_);
        if (!loaded) {
            session_.say("\n\aCould not read key from file '" + ring_ + "'.\n");
            return out;
        }
        target = std::move(*loaded);
    }
    SignerNames names;
    add_signer_names(target, names);
    add_signer_names(*file, names);
    Merge merge{out, {}};
    for (const KeyBlock& block : file->keys) {
        AddedItem note;
        note.kind = AddedItem::Kind::note;
        if (block.facts.secret) {
            note.note = "\n\aSecret key " + short_key_id(block.facts.key_id) +
                        " is not added: pgp adds public keys to a PGP 2.x ring only.\n";
            out.items.push_back(std::move(note));
            continue;
        }
        if (!block.facts.readable || (block.facts.version != 2 && block.facts.version != 3)) {
            note.note = "\n\aA version " + std::to_string(block.facts.version) +
                        " key is not added to '" + ring_ +
                        "': PGP 2.x reads only\nversion 3 keys, and cannot read a ring that "
                        "holds another kind.\n";
            out.items.push_back(std::move(note));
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
    if (!merge.anything()) {
        out.outcome = KeysAdded::Outcome::nothing_new;
        return out;
    }
    check_new_signatures(session_, target, merge);
    ring_file_.path = ring_;
    ring_file_.file = std::move(target);
    ring_file_.secret_ids =
        secret_key_ids(secret_ring_name(session_), &ring_file_.secret_ring_found);
    rekey();
    out.outcome = KeysAdded::Outcome::added;
    return out;
}

}  // namespace pgp26::pgp2
