#include "pgp2/maintenance.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "pgp2/ring_keys.hpp"
#include "pgp2/trust_bytes.hpp"

namespace pgp26::pgp2 {

namespace {

// A missing or empty trust packet reads as 0, so its signature counts as unchecked and its key has
// no owner trust bits set.
std::uint8_t byte_of(const KeyBlock& block, const std::optional<std::size_t>& trust) {
    return trust_value(block, trust).value_or(0);
}

std::uint8_t owner_of(const KeyBlock& block) {
    return byte_of(block, block.key_trust) & trust::owner_mask;
}

// A user ID's validity from its checked signatures by valid keys.
std::uint8_t validity_from(const KeyBlock& block, const UserIdEntry& uid,
                           const std::unordered_set<std::uint64_t>& valid,
                           const std::unordered_map<std::uint64_t, std::uint8_t>& owner_trust,
                           const TrustNumbers& n) {
    // Counts distinct signers, not signatures: two certifications by one key on the same user ID
    // add one to the tally.
    long completes = 0;
    long marginals = 0;
    std::unordered_set<std::uint64_t> counted;
    for (const Entry& sig : uid.signatures) {
        if ((byte_of(block, sig.trust) & trust::signature_checked) == 0) continue;
        std::uint64_t signer = read_signature_facts(block.packets[sig.packet]).signer;
        if (valid.count(signer) == 0 || !counted.insert(signer).second) continue;
        // The lookup cannot fail, since a key ID enters `valid` only from a readable block, and
        // each readable block has its owner trust recorded first.
        std::uint8_t t = owner_trust.at(signer);
        if (t == trust::owner_complete || t == trust::owner_ultimate) ++completes;
        if (t == trust::owner_marginal) ++marginals;
    }
    // Raising both needs to at least 1 keeps a setting of 0 from making the threshold 0, which
    // would make user IDs without signatures complete.
    long need_c = std::max(1L, n.completes_needed);
    long need_m = std::max(1L, n.marginals_needed);
    // completes/need_c + marginals/need_m, compared with 1 in whole numbers.
    long score = completes * need_m + marginals * need_c;
    // With needs of 2 complete and 3 marginal the threshold is 6: one complete and one marginal
    // signer give 3 + 2 = 5, so marginal; another marginal signer gives 7, so complete.
    if (score >= need_c * need_m) return trust::validity_complete;
    if (score > 0) return trust::validity_marginal;
    return trust::validity_undefined;
}

}  // namespace

void update_trust(RingFile& ring, const TrustNumbers& numbers,
                  const std::set<std::uint64_t>& secret_ids) {
    // PGP sets a revoked key's owner trust to "untrusted", and it is no
    // longer one's own ultimately trusted key (the disabled bit stays).
    for (KeyBlock& block : ring.keys) {
        if (!block.facts.readable || !is_revoked(block)) continue;
        std::uint8_t old = byte_of(block, block.key_trust);
        std::uint8_t value =
            static_cast<std::uint8_t>((old & trust::disabled) | trust::owner_untrusted);
        if (old != value || !block.key_trust) set_trust(block, {0, block.key_trust}, value);
    }
    // One's own keys (the "buckstop" bit, and the secret key in the secret
    // ring) are valid, and so are their user IDs.
    std::unordered_map<std::uint64_t, std::uint8_t> owner_trust;
    std::unordered_set<std::uint64_t> valid;
    for (const KeyBlock& block : ring.keys) {
        if (!block.facts.readable) continue;
        owner_trust.emplace(block.facts.key_id, owner_of(block));
        if (is_axiomatic(block) && !is_revoked(block) && secret_ids.count(block.facts.key_id))
            valid.insert(block.facts.key_id);
    }
    // The validity each user ID reaches, worked out level by level.
    std::vector<std::vector<std::uint8_t>> validity(ring.keys.size());
    const std::unordered_set<std::uint64_t> axiomatic_keys = valid;
    for (std::size_t k = 0; k < ring.keys.size(); ++k) {
        const KeyBlock& block = ring.keys[k];
        bool axiomatic = axiomatic_keys.count(block.facts.key_id) != 0;
        validity[k].assign(block.user_ids.size(),
                           axiomatic ? trust::validity_complete : trust::validity_undefined);
    }
    for (long level = 0; level < std::max(1L, numbers.cert_depth); ++level) {
        std::unordered_set<std::uint64_t> newly_valid;
        for (std::size_t k = 0; k < ring.keys.size(); ++k) {
            const KeyBlock& block = ring.keys[k];
            if (!block.facts.readable || valid.count(block.facts.key_id) != 0) continue;
            bool complete = false;
            for (std::size_t u = 0; u < block.user_ids.size(); ++u) {
                validity[k][u] =
                    validity_from(block, block.user_ids[u], valid, owner_trust, numbers);
                complete = complete || validity[k][u] == trust::validity_complete;
            }
            if (complete && !is_revoked(block)) newly_valid.insert(block.facts.key_id);
        }
        if (newly_valid.empty()) break;
        valid.insert(newly_valid.begin(), newly_valid.end());
    }
    // A last round with every valid key: signatures of keys that became
    // valid at the last level count too.
    for (std::size_t k = 0; k < ring.keys.size(); ++k) {
        const KeyBlock& block = ring.keys[k];
        if (!block.facts.readable || axiomatic_keys.count(block.facts.key_id) != 0) continue;
        for (std::size_t u = 0; u < block.user_ids.size(); ++u)
            validity[k][u] = validity_from(block, block.user_ids[u], valid, owner_trust, numbers);
    }
    for (std::size_t k = 0; k < ring.keys.size(); ++k) {
        KeyBlock& block = ring.keys[k];
        if (!block.facts.readable) continue;
        // Entries move when a trust packet is inserted: by index each time.
        for (std::size_t u = 0; u < block.user_ids.size(); ++u) {
            std::uint8_t old = byte_of(block, block.user_ids[u].entry.trust);
            std::uint8_t value =
                static_cast<std::uint8_t>((old & ~trust::validity_mask) | validity[k][u]);
            if (!block.user_ids[u].entry.trust || old != value)
                set_trust(block, block.user_ids[u].entry, value);
            for (std::size_t s = 0; s < block.user_ids[u].signatures.size(); ++s) {
                const Entry& sig = block.user_ids[u].signatures[s];
                std::uint8_t before = byte_of(block, sig.trust);
                std::uint64_t signer = read_signature_facts(block.packets[sig.packet]).signer;
                std::uint8_t after = before & trust::signature_checked;
                // A good signature by a fully valid key carries its owner's
                // trust, whatever that is, and the mark of a trust path.
                if (after != 0 && valid.count(signer) != 0)
                    after |= static_cast<std::uint8_t>(owner_trust.at(signer) |
                                                       trust::signature_on_path);
                if (!sig.trust || before != after) set_trust(block, sig, after);
            }
        }
    }
}

}  // namespace pgp26::pgp2
