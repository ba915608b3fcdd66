// -ka on a PGP 2.x ring. The key file is read by pgp itself, binary or
// armored, and only a sound one is taken: every armor checksum right, every
// packet whole, each key block a readable key, user IDs and signatures
// (readable, by a signer with a key ID, of a class that fits their place).
// New keys go in front of the ring in the file's order, as PGP adds them;
// new user IDs, signatures and revocations are merged into the keys there,
// each with a trust packet. gpg1 checks every new signature whose signer is
// known, on throw-away rings of the keys concerned; only good ones stay (a
// bad or malformed one is shown and left out, and so is a new key or user
// ID all of whose signatures were bad). Version 4 and secret keys are not
// added: PGP 2.x cannot read a ring that holds one. All in time linear in
// the number of packets.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "bridge/scratch_dir.hpp"
#include "files/output.hpp"
#include "files/reading.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/ring_kind.hpp"
#include "pgp2/checks.hpp"
#include "pgp2/pgp2_engine.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

namespace {

enum class FileRead { keys, no_keys, damaged };

// The key file's blocks; damaged when it is not sound.
FileRead read_keys(const std::string& path, RingFile& file) {
    auto data = read_whole_file(path);
    if (!data || data->empty()) return FileRead::no_keys;
    std::optional<RingFile> parsed;
    if ((static_cast<unsigned char>((*data)[0]) & 0x80) != 0) {
        parsed = parse_ring(*data);
    } else {
        if (openpgp::armor_label(*data).empty()) return FileRead::no_keys;
        auto packets = openpgp::dearmor_all(*data, "PUBLIC KEY BLOCK");
        if (!packets) return FileRead::damaged;
        parsed = parse_ring(*packets);
    }
    if (!parsed) return FileRead::damaged;
    if (parsed->keys.empty()) return FileRead::no_keys;
    file = std::move(*parsed);
    return FileRead::keys;
}

bool sound_signature(const RawPacket& packet, bool on_key) {
    SignatureFacts facts = read_signature_facts(packet);
    if (!facts.readable || facts.signer == 0) return false;
    if (facts.version != 2 && facts.version != 3) return true;  // gpg1 judges it
    return on_key ? facts.sig_class == 0x20 : (facts.sig_class >= 0x10 && facts.sig_class <= 0x13);
}

// A PGP 2.x public key block that can be taken as it stands.
bool sound_block(const KeyBlock& block) {
    if (!block.facts.readable || block.user_ids.empty() || block.has_subkeys) return false;
    for (std::size_t i = 1; i < block.packets.size(); ++i) {
        int tag = block.packets[i].tag;
        if (tag != tag_user_id && tag != tag_signature && tag != tag_trust) return false;
    }
    for (const Entry& sig : block.key_signatures) {
        if (!sound_signature(block.packets[sig.packet], true)) return false;
    }
    for (const UserIdEntry& uid : block.user_ids) {
        for (const Entry& sig : uid.signatures) {
            if (!sound_signature(block.packets[sig.packet], false)) return false;
        }
    }
    return true;
}

// A signature's value (its RSA number), which no two signatures share: a
// "new" signature with the value of one already there is a damaged copy.
std::string signature_value(const RawPacket& packet) {
    std::string_view body = packet.body();
    int version = body.empty() ? 0 : static_cast<unsigned char>(body[0]);
    constexpr std::size_t value_at = 19;  // version 2 and 3: after the quick-check bytes
    if ((version == 2 || version == 3) && body.size() > value_at) body.remove_prefix(value_at);
    return std::string(body);
}

// The same signer, class and time as a signature already on the user ID:
// no signer certifies one user ID twice in the same second.
std::string signature_moment(const SignatureFacts& facts) {
    return long_id(facts.signer) + ":" + std::to_string(facts.sig_class) + ":" +
           std::to_string(facts.created);
}

// A new signature, and whether it may stay.
struct NewSignature {
    std::uint64_t key = 0;
    std::string user_id;  // empty for a revocation on the key
    std::string bytes;
    SignatureFacts facts;
    bool stays = true;
};

// A user ID's packet and its signatures, as they will stand in the ring.
struct UserIdPart {
    RawPacket user_id;
    std::optional<RawPacket> trust;
    std::vector<RawPacket> signatures;  // each followed by its trust packet when it has one
    std::vector<std::optional<RawPacket>> signature_trust;
    bool is_new = false;
};

// A key being built: its key packet (and trust), its revocations, its user IDs.
struct KeyPart {
    RawPacket key;
    std::optional<RawPacket> trust;
    std::vector<RawPacket> revocations;  // key signatures, no trust packet after a compromise one
    std::vector<std::optional<RawPacket>> revocation_trust;
    std::vector<UserIdPart> user_ids;
    bool is_new = false;
    bool changed = false;
};

// A new signature as it stands in one place: the key, the user ID (empty
// for one on the key), the packet.
std::string placed(std::uint64_t key, std::string_view user_id, std::string_view bytes) {
    std::string out = long_id(key);
    out += '\n';
    out += user_id;
    out += '\n';
    out += bytes;
    return out;
}

KeyPart split_block(const KeyBlock& block) {
    KeyPart part;
    part.key = block.packets[0];
    if (block.key_trust) part.trust = block.packets[*block.key_trust];
    for (const Entry& sig : block.key_signatures) {
        part.revocations.push_back(block.packets[sig.packet]);
        part.revocation_trust.push_back(sig.trust ? std::optional<RawPacket>(block.packets[*sig.trust])
                                                  : std::nullopt);
    }
    for (const UserIdEntry& uid : block.user_ids) {
        UserIdPart u;
        u.user_id = block.packets[uid.entry.packet];
        if (uid.entry.trust) u.trust = block.packets[*uid.entry.trust];
        for (const Entry& sig : uid.signatures) {
            u.signatures.push_back(block.packets[sig.packet]);
            u.signature_trust.push_back(sig.trust ? std::optional<RawPacket>(block.packets[*sig.trust])
                                                  : std::nullopt);
        }
        part.user_ids.push_back(std::move(u));
    }
    return part;
}

// The block again, with a trust packet after each key, user ID and
// certification (PGP's public ring needs them), good new signatures marked
// checked and bad ones left out; std::nullopt when nothing of a new key is
// left to add.
std::optional<KeyBlock> join_block(const KeyPart& part, const std::set<std::string>& left_out,
                                   const std::set<std::string>& checked) {
    std::uint64_t id = read_key_facts(part.key).key_id;
    KeyBlock block;
    block.packets.push_back(part.key);
    block.packets.push_back(part.trust.value_or(trust_packet(0)));
    for (std::size_t r = 0; r < part.revocations.size(); ++r) {
        if (left_out.count(placed(id, "", part.revocations[r].bytes)) != 0) continue;
        block.packets.push_back(part.revocations[r]);
        if (part.revocation_trust[r]) block.packets.push_back(*part.revocation_trust[r]);
    }
    std::size_t user_ids = 0;
    for (const UserIdPart& u : part.user_ids) {
        std::vector<RawPacket> kept;
        bool had = !u.signatures.empty();
        for (std::size_t s = 0; s < u.signatures.size(); ++s) {
            const RawPacket& sig = u.signatures[s];
            std::string where = placed(id, u.user_id.body(), sig.bytes);
            if (left_out.count(where) != 0) continue;
            kept.push_back(sig);
            if (checked.count(where) != 0) {
                kept.push_back(trust_packet(trust::signature_checked));
            } else {
                kept.push_back(u.signature_trust[s].value_or(trust_packet(0)));
            }
        }
        // A new user ID whose signatures were all bad is left out with them.
        if ((u.is_new || part.is_new) && had && kept.empty()) continue;
        block.packets.push_back(u.user_id);
        block.packets.push_back(u.trust.value_or(trust_packet(0)));
        block.packets.insert(block.packets.end(), kept.begin(), kept.end());
        ++user_ids;
    }
    if (part.is_new && user_ids == 0) return std::nullopt;
    index_block(block);
    return block;
}

}  // namespace

KeysAdded Pgp2Engine::add_key_file(const std::string& key_file) {
    KeysAdded out;
    RingFile file;
    switch (read_keys(key_file, file)) {
        case FileRead::no_keys:
            out.outcome = KeysAdded::Outcome::no_keys;
            return out;
        case FileRead::damaged:
            session_.say("\n\aCould not read key from file '" + key_file + "'.\n");
            return out;
        case FileRead::keys:
            break;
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
    for (const KeyBlock& block : file.keys) {
        bool pgp2_key = block.facts.version == 2 || block.facts.version == 3;
        if (!block.facts.secret && pgp2_key && !sound_block(block)) {
            session_.say("\n\aCould not read key from file '" + key_file + "'.\n");
            return out;
        }
    }

    // The keys the file brings something to, new ones after the ring's.
    std::vector<KeyPart> parts;
    std::unordered_map<std::uint64_t, std::size_t> part_of;
    std::unordered_map<std::uint64_t, std::size_t> ring_index;
    for (std::size_t i = 0; i < target.keys.size(); ++i)
        ring_index.emplace(target.keys[i].facts.key_id, i);
    SignerNames names;
    add_signer_names(target, names);
    add_signer_names(file, names);
    std::vector<NewSignature> added;
    std::set<std::string> values;
    for (const KeyBlock& block : target.keys) {
        for (const RawPacket& p : block.packets) {
            if (p.tag == tag_signature) values.insert(signature_value(p));
        }
    }
    auto damaged_copy = [&](const RawPacket& sig, const std::set<std::string>& moments) {
        return !values.insert(signature_value(sig)).second ||
               moments.count(signature_moment(read_signature_facts(sig))) != 0;
    };
    auto damaged = [&] {
        session_.say("\n\aCould not read key from file '" + key_file + "'.\n");
        return out;
    };

    for (const KeyBlock& block : file.keys) {
        AddedItem note;
        note.kind = AddedItem::Kind::note;
        if (block.facts.secret) {
            note.note = "\n\aSecret key " + short_key_id(block.facts.key_id) +
                        " is not added: pgp adds public keys to a PGP 2.x ring only.\n";
            out.items.push_back(std::move(note));
            continue;
        }
        if (block.facts.version != 2 && block.facts.version != 3) {
            note.note = "\n\aA version " + std::to_string(block.facts.version) +
                        " key is not added to '" + ring_ +
                        "': PGP 2.x reads only\nversion 3 keys, and cannot read a ring that "
                        "holds another kind.\n";
            out.items.push_back(std::move(note));
            continue;
        }
        std::uint64_t id = block.facts.key_id;
        auto found = part_of.find(id);
        if (found == part_of.end()) {
            KeyPart part;
            auto in_ring = ring_index.find(id);
            if (in_ring != ring_index.end()) {
                part = split_block(target.keys[in_ring->second]);
            } else {
                part = split_block(block);
                part.is_new = true;
                part.trust.reset();
                AddedItem item;
                item.key = key_of(block, {});
                out.items.push_back(std::move(item));
                out.new_keys.push_back(id);
                for (UserIdPart& u : part.user_ids) {
                    u.trust.reset();
                    std::set<std::string> moments;
                    for (std::size_t s = 0; s < u.signatures.size(); ++s) {
                        if (damaged_copy(u.signatures[s], moments)) return damaged();
                        moments.insert(signature_moment(read_signature_facts(u.signatures[s])));
                        u.signature_trust[s].reset();
                        added.push_back({id, std::string(u.user_id.body()), u.signatures[s].bytes,
                                         read_signature_facts(u.signatures[s])});
                    }
                }
                for (std::size_t r = 0; r < part.revocations.size(); ++r)
                    added.push_back({id, "", part.revocations[r].bytes,
                                     read_signature_facts(part.revocations[r])});
                part_of.emplace(id, parts.size());
                parts.push_back(std::move(part));
                continue;
            }
            found = part_of.emplace(id, parts.size()).first;
            parts.push_back(std::move(part));
        }
        // What the file has for a key already there.
        KeyPart& part = parts[found->second];
        std::string key_name = part.user_ids.empty() ? std::string()
                                                     : std::string(part.user_ids.front().user_id.body());
        std::set<std::string> known_revocations;
        for (const RawPacket& r : part.revocations)
            known_revocations.insert(r.bytes);
        for (const Entry& sig : block.key_signatures) {
            const RawPacket& p = block.packets[sig.packet];
            if (known_revocations.count(p.bytes) != 0) continue;
            if (damaged_copy(p, {})) return damaged();
            part.revocations.push_back(p);
            part.revocation_trust.push_back(std::nullopt);
            part.changed = true;
            added.push_back({id, "", p.bytes, read_signature_facts(p)});
            AddedItem item;
            item.kind = AddedItem::Kind::revocation;
            item.user_id = key_name;
            out.items.push_back(std::move(item));
        }
        std::unordered_map<std::string, std::size_t> uid_of;
        for (std::size_t u = 0; u < part.user_ids.size(); ++u)
            uid_of.emplace(std::string(part.user_ids[u].user_id.body()), u);
        for (const UserIdEntry& file_uid : block.user_ids) {
            std::string text = user_id_text(block, file_uid);
            auto at = uid_of.find(text);
            if (at == uid_of.end()) {
                // A new user ID goes after the others, with its signatures.
                UserIdPart u;
                u.user_id = block.packets[file_uid.entry.packet];
                u.is_new = true;
                at = uid_of.emplace(text, part.user_ids.size()).first;
                part.user_ids.push_back(std::move(u));
                part.changed = true;
                AddedItem item;
                item.kind = AddedItem::Kind::user_id;
                item.user_id = text;
                out.items.push_back(std::move(item));
            }
            UserIdPart& u = part.user_ids[at->second];
            std::set<std::string> known;
            std::set<std::string> moments;
            for (const RawPacket& s : u.signatures) {
                known.insert(s.bytes);
                moments.insert(signature_moment(read_signature_facts(s)));
            }
            for (const Entry& sig : file_uid.signatures) {
                const RawPacket& p = block.packets[sig.packet];
                if (!known.insert(p.bytes).second) continue;
                if (damaged_copy(p, moments)) return damaged();
                moments.insert(signature_moment(read_signature_facts(p)));
                u.signatures.push_back(p);
                u.signature_trust.push_back(std::nullopt);
                part.changed = true;
                SignatureFacts facts = read_signature_facts(p);
                added.push_back({id, text, p.bytes, facts});
                AddedItem item;
                item.kind = AddedItem::Kind::signature;
                item.user_id = text;
                item.signer = facts.signer;
                auto name = names.find(facts.signer);
                if (name != names.end()) item.signer_name = name->second;
                out.items.push_back(std::move(item));
            }
        }
    }
    if (added.empty() && out.new_keys.empty() &&
        std::none_of(parts.begin(), parts.end(), [](const KeyPart& p) { return p.changed; })) {
        out.outcome = KeysAdded::Outcome::nothing_new;
        return out;
    }

    // gpg1 checks the new signatures whose signer is known, on a ring of the
    // keys concerned and their signers.
    std::set<std::uint64_t> wanted;
    for (const NewSignature& sig : added) {
        if (names.count(sig.facts.signer) == 0) continue;
        wanted.insert(sig.key);
        wanted.insert(sig.facts.signer);
    }
    CheckResults checks;
    if (!wanted.empty()) {
        std::string scratch_ring;
        for (const KeyPart& part : parts) {
            if (wanted.count(read_key_facts(part.key).key_id) == 0) continue;
            if (auto joined = join_block(part, {}, {})) scratch_ring += block_without_trust(*joined);
        }
        for (const KeyBlock& block : target.keys) {
            std::uint64_t id = block.facts.key_id;
            if (wanted.count(id) != 0 && part_of.count(id) == 0)
                scratch_ring += block_without_trust(block);
        }
        for (const KeyBlock& block : file.keys) {
            std::uint64_t id = block.facts.key_id;
            if (wanted.count(id) != 0 && part_of.count(id) == 0 && ring_index.count(id) == 0)
                scratch_ring += block_without_trust(block);
        }
        ScratchDir scratch;
        std::string copy = scratch / "pubring.pgp";
        if (scratch.ok() && write_output_file(copy, scratch_ring))
            checks = check_certifications(session_, copy).value_or(CheckResults{});
    }
    std::set<std::string> left_out;
    std::set<std::string> checked;
    std::unordered_map<std::uint64_t, std::size_t> shown_of;
    for (NewSignature& sig : added) {
        if (names.count(sig.facts.signer) == 0) continue;  // kept unchecked, as PGP keeps it
        char check = take_check(checks, CheckKey{sig.key, sig.user_id, sig.facts.signer,
                                                 sig.facts.created, sig.facts.sig_class});
        if (check == '!') {
            checked.insert(placed(sig.key, sig.user_id, sig.bytes));
        } else {
            // Bad, malformed, or not to be checked although its signer is known.
            left_out.insert(placed(sig.key, sig.user_id, sig.bytes));
            sig.stays = false;
            if (check != '-' && check != '%') check = '%';
        }
        auto shown = shown_of.find(sig.key);
        if (shown == shown_of.end()) {
            const KeyPart& part = parts[part_of.at(sig.key)];
            Key key;
            KeyFacts facts = read_key_facts(part.key);
            key.key_id = facts.key_id;
            key.bits = facts.bits;
            key.created = facts.created;
            UserId first;
            if (!part.user_ids.empty()) first.text = std::string(part.user_ids.front().user_id.body());
            key.user_ids.push_back(std::move(first));
            shown = shown_of.emplace(sig.key, out.checked.size()).first;
            out.checked.push_back(std::move(key));
        }
        Signature line;
        line.signer = sig.facts.signer;
        line.date = sig.facts.created;
        line.check = check;
        out.checked[shown->second].user_ids.front().signatures.push_back(line);
    }
    out.names = names;

    // The ring again: new keys in front, in the file's order.
    std::vector<KeyBlock> new_blocks;
    std::vector<std::optional<KeyBlock>> joined(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p)
        joined[p] = join_block(parts[p], left_out, checked);
    std::vector<std::uint64_t> kept_new;
    for (std::uint64_t id : out.new_keys) {
        std::optional<KeyBlock>& block = joined[part_of.at(id)];
        if (!block) continue;
        new_blocks.push_back(std::move(*block));
        kept_new.push_back(id);
    }
    out.new_keys = kept_new;
    for (KeyBlock& block : target.keys) {
        auto part = part_of.find(block.facts.key_id);
        if (part != part_of.end() && parts[part->second].changed && joined[part->second])
            block = std::move(*joined[part->second]);
        new_blocks.push_back(std::move(block));
    }
    out.keys = static_cast<long>(kept_new.size());
    for (const NewSignature& sig : added) {
        if (!sig.stays) continue;
        bool on_new_key = std::find(kept_new.begin(), kept_new.end(), sig.key) != kept_new.end();
        if (on_new_key) continue;
        if (sig.user_id.empty()) {
            ++out.revocations;
        } else {
            ++out.signatures;
        }
    }
    for (const KeyPart& part : parts) {
        if (part.is_new) continue;
        for (const UserIdPart& u : part.user_ids) {
            if (!u.is_new) continue;
            std::uint64_t id = read_key_facts(part.key).key_id;
            bool kept = u.signatures.empty() ||
                        std::any_of(u.signatures.begin(), u.signatures.end(), [&](const RawPacket& s) {
                            return left_out.count(placed(id, u.user_id.body(), s.bytes)) == 0;
                        });
            if (kept) ++out.user_ids;
        }
    }
    if (out.keys + out.signatures + out.user_ids + out.revocations == 0) {
        out.outcome = KeysAdded::Outcome::nothing_new;
        return out;
    }
    ring_file_.path = ring_;
    ring_file_.file.leading = std::move(target.leading);
    ring_file_.file.keys = std::move(new_blocks);
    ring_file_.secret_ids =
        secret_key_ids(secret_ring_name(session_), &ring_file_.secret_ring_found);
    rekey();
    out.outcome = KeysAdded::Outcome::added;
    return out;
}

}  // namespace pgp26::pgp2
