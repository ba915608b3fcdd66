/*
 * Turns parsed key blocks into the Key records that the rest of pgp works with, taking trust from
 * the bytes stored in the ring and revocation from the signature packets. load_ring gathers the
 * ring and the secret key IDs, which key_of then needs to set the secret mark. A missing trust
 * packet reads as byte 0. Blocks must be indexed first, because lookups go through the positions
 * that index_block derives.
 */
#include "pgp2/ring_keys.hpp"

#include <cstdio>

#include "bridge/terminal_controls.hpp"
#include "openpgp/pgp2_message.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/keyring.hpp"

namespace pgp26::pgp2 {

namespace {

// The mask limits the value to two hex digits, so 0x10 gives "10x" and the text fits the buffer.
std::string class_text(int sig_class) {
    char text[8];
    std::snprintf(text, sizeof text, "%02xx", sig_class & 0xFF);
    return text;
}

std::uint8_t key_trust_byte(const KeyBlock& block) {
    return trust_value(block, block.key_trust).value_or(0);
}

}  // namespace

std::set<std::uint64_t> secret_key_ids(const std::string& path, bool* found) {
    if (found != nullptr) *found = file_exists(path);
    return openpgp::secret_key_ids(path);
}

std::optional<Pgp2Ring> load_ring(const Session& session, const std::string& path) {
    auto file = read_ring_file(path);
    if (!file) return std::nullopt;
    Pgp2Ring ring;
    ring.path = path;
    ring.file = std::move(*file);
    // A missing secret ring does not fail the load; secret_ring_found tells it apart from an empty
    // one.
    ring.secret_ids = secret_key_ids(secret_ring_name(session), &ring.secret_ring_found);
    return ring;
}

bool is_revoked(const KeyBlock& block) {
    // key_signatures holds just the signatures directly on the key, so certifications under user
    // IDs are not looked at.
    for (const Entry& sig : block.key_signatures) {
        if (read_signature_facts(block.packets[sig.packet]).sig_class == 0x20) return true;
    }
    return false;
}

bool is_disabled(const KeyBlock& block) {
    return (key_trust_byte(block) & trust::disabled) != 0;
}

bool is_axiomatic(const KeyBlock& block) {
    return (key_trust_byte(block) & trust::buckstop) != 0;
}

Key key_of(const KeyBlock& block, const std::set<std::uint64_t>& secret_ids) {
    Key key;
    key.key_id = block.facts.key_id;
    key.created = block.facts.created;
    key.bits = block.facts.bits;
    key.algorithm = block.facts.algorithm;
    std::uint8_t owner = key_trust_byte(block);
    key.owner_trust = owner_trust_letter(owner);
    key.disabled = (owner & trust::disabled) != 0;
    key.revoked = is_revoked(block);
    key.has_secret = secret_ids.count(block.facts.key_id) != 0;
    key.readable = block.facts.readable;
    for (const UserIdEntry& entry : block.user_ids) {
        UserId uid;
        uid.text = user_id_text(block, entry);
        note_untrusted_text(uid.text);
        uid.validity = validity_letter(trust_value(block, entry.entry.trust).value_or(0));
        for (const Entry& s : entry.signatures) {
            SignatureFacts facts = read_signature_facts(block.packets[s.packet]);
            Signature sig;
            sig.signer = facts.signer;
            sig.date = facts.created;
            sig.sig_class = class_text(facts.sig_class);
            // One byte carries two facts: in 0x86 the low three bits, 6, mean complete, and 0x80
            // puts the signature on a trust path.
            std::uint8_t lent = trust_value(block, s.trust).value_or(0);
            sig.trust = owner_trust_letter(lent);
            sig.on_trust_path = (lent & trust::signature_on_path) != 0;
            uid.signatures.push_back(std::move(sig));
        }
        key.user_ids.push_back(std::move(uid));
    }
    // The order matters: revocation outranks the rest, and 'u' needs both the 0x80 bit and the
    // secret key. Otherwise the first user ID decides, so its byte 3 gives 'f'.
    if (key.revoked) {
        key.validity = 'r';
    } else if ((owner & trust::buckstop) != 0 && key.has_secret) {
        key.validity = 'u';
    } else {
        key.validity = key.user_ids.empty() ? '-' : key.user_ids.front().validity;
    }
    return key;
}

void add_signer_names(const RingFile& ring, SignerNames& names) {
    for (const KeyBlock& block : ring.keys) {
        if (block.user_ids.empty() || !block.facts.readable) continue;
        // emplace keeps a name already present, so the first block with a key ID wins.
        names.emplace(block.facts.key_id, user_id_text(block, block.user_ids.front()));
    }
}

const UserIdEntry* matching_user_id(const KeyBlock& block, const std::string& search) {
    Key key = key_of(block, {});
    // key_of adds one user ID per block entry in the same order, so index i fits both lists. The
    // returned pointer goes into the block and lasts only until its user IDs are rebuilt.
    for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
        if (user_id_matches(key, key.user_ids[i], search)) return &block.user_ids[i];
    }
    return block.user_ids.empty() ? nullptr : &block.user_ids.front();
}

std::unordered_map<std::uint64_t, std::string> fingerprints(const Session& session,
                                                            const std::string& ring) {
    std::unordered_map<std::uint64_t, std::string> out;
    GpgCall call;
    call.status = false;
    call.args = {"--with-colons", "--fixed-list-mode", "--fingerprint", "--list-keys"};
    GpgHome home = session.gpg1_for(ring);
    GpgResult result = run_gpg(home, call);
    // A failed start is reported but not fatal; whatever output there is still gets parsed.
    if (!result.started) std::fprintf(stderr, "%s\n", gpg_start_failure(home, result).c_str());
    for (const Key& key : parse_colon_listing(result.out)) {
        if (!key.fingerprint.empty()) out.emplace(key.key_id, key.fingerprint);
    }
    return out;
}

}  // namespace pgp26::pgp2
