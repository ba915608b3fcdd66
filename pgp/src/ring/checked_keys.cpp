/*
 * Packs keys into three flat lists in which a key stores only where its user IDs begin and a user
 * ID only where its signatures begin. A range ends where the next one starts, so records are
 * appended in order and must not be reordered or removed singly. Adding keys also collects
 * signers' names, which can be looked up only after index_names has sorted them. checked_keys
 * takes a parsed listing down this whole path and merges in the trust listing; lend_signers_trust
 * derives the signatures' trust from records already packed.
 */
#include "ring/checked_keys.hpp"

#include <algorithm>

#include "ring/keyring.hpp"

namespace pgp26 {

namespace {

bool fully_valid(char validity) {
    return validity == 'f' || validity == 'u';
}

// Marginal is enough here, while fully_valid refuses it: a signer's key must be fully valid before
// its owner trust counts at all.
bool lends_trust(char trust) {
    return trust == 'm' || trust == 'f' || trust == 'u';
}

}  // namespace

void CheckedKeys::reserve(std::size_t key_count, std::size_t user_id_count,
                          std::size_t signature_count) {
    keys.reserve(key_count);
    user_ids.reserve(user_id_count);
    signatures.reserve(signature_count);
    names_.reserve(key_count);
}

void CheckedKeys::add(const Key& key, std::string_view search, bool name) {
    const std::size_t first_user_id = user_ids.size();
    for (const UserId& uid : key.user_ids) {
        if (!user_id_matches(key, uid, search)) continue;
        CheckedUserId u;
        u.text = uid.text;
        u.validity = uid.validity;
        // Taken before this user ID's signatures are pushed, so it points at the first of them, or
        // at the next user ID's first when there are none.
        u.first_signature = static_cast<std::uint32_t>(signatures.size());
        for (const Signature& sig : uid.signatures) {
            CheckedSignature s;
            s.signer = sig.signer;
            s.date = static_cast<std::uint32_t>(sig.date);
            s.check = sig.check;
            s.trust = sig.trust;
            s.on_trust_path = sig.on_trust_path;
            signatures.push_back(s);
        }
        user_ids.push_back(std::move(u));
    }
    if (name && !key.user_ids.empty()) {
        // The name is always the key's first user ID, even if the search left it out. When it was
        // selected, its stored text is shared by index; when a search selects only the second of
        // two user IDs, the first is copied into other_names_ instead.
        if (user_ids.size() > first_user_id && user_ids[first_user_id].text == key.user_ids[0].text)
            names_.emplace_back(key.key_id, static_cast<std::uint32_t>(first_user_id));
        else
            add_name(key.key_id, key.user_ids.front().text);
    }
    // A key without a selected user ID prints nothing; for the whole ring it
    // stays, as a signer whose trust is looked up.
    if (user_ids.size() == first_user_id && !is_whole_ring(search)) return;
    CheckedKey k;
    k.key_id = key.key_id;
    k.created = static_cast<std::uint32_t>(key.created);
    k.bits = key.bits;
    k.validity = key.validity;
    k.owner_trust = key.owner_trust;
    k.revoked = key.revoked;
    k.has_secret = key.has_secret;
    k.readable = key.readable;
    // For a key kept without user IDs this equals the next key's start, which makes its range
    // empty.
    k.first_user_id = static_cast<std::uint32_t>(first_user_id);
    keys.push_back(k);
}

void CheckedKeys::add_name(std::uint64_t key_id, std::string_view name) {
    other_names_.emplace_back(name);
    // The top bit tells the two kinds of index apart: the third entry of other_names_ is stored as
    // 0x80000002, while a plain 2 means user_ids[2]. Both lists must therefore stay below
    // 0x80000000 entries.
    names_.emplace_back(key_id, static_cast<std::uint32_t>(other_names_.size() - 1) | 0x80000000u);
}

void CheckedKeys::index_names() {
    // The sort has to be stable: name() takes the first entry with an ID, so among duplicates the
    // one added first wins.
    std::stable_sort(names_.begin(), names_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    names_.shrink_to_fit();
}

std::optional<std::string_view> CheckedKeys::name(std::uint64_t key_id) const {
    auto at = std::lower_bound(names_.begin(), names_.end(), key_id,
                               [](const auto& entry, std::uint64_t id) { return entry.first < id; });
    if (at == names_.end() || at->first != key_id) return std::nullopt;
    if ((at->second & 0x80000000u) != 0) return other_names_[at->second & 0x7fffffffu];
    return user_ids[at->second].text;
}

std::span<const CheckedUserId> CheckedKeys::user_ids_of(std::size_t key) const {
    // The last key has no successor, so its range runs to the end of user_ids. The index must be
    // below keys.size(), and the span is good only until user_ids grows.
    const std::size_t end = key + 1 < keys.size() ? keys[key + 1].first_user_id : user_ids.size();
    return std::span<const CheckedUserId>(user_ids).subspan(keys[key].first_user_id,
                                                             end - keys[key].first_user_id);
}

std::span<CheckedUserId> CheckedKeys::user_ids_of(std::size_t key) {
    const std::size_t end = key + 1 < keys.size() ? keys[key + 1].first_user_id : user_ids.size();
    return std::span<CheckedUserId>(user_ids).subspan(keys[key].first_user_id,
                                                       end - keys[key].first_user_id);
}

std::span<const CheckedSignature> CheckedKeys::signatures_of(std::size_t user_id) const {
    const std::size_t end =
        user_id + 1 < user_ids.size() ? user_ids[user_id + 1].first_signature : signatures.size();
    return std::span<const CheckedSignature>(signatures)
        .subspan(user_ids[user_id].first_signature, end - user_ids[user_id].first_signature);
}

std::span<CheckedSignature> CheckedKeys::signatures_of(std::size_t user_id) {
    const std::size_t end =
        user_id + 1 < user_ids.size() ? user_ids[user_id + 1].first_signature : signatures.size();
    return std::span<CheckedSignature>(signatures)
        .subspan(user_ids[user_id].first_signature, end - user_ids[user_id].first_signature);
}

CheckedKeys checked_keys(std::vector<Key>&& checked, const std::vector<Key>& trusted,
                         const std::unordered_map<std::uint64_t, std::string>& names,
                         std::string_view search) {
    // Validity, owner trust and the secret-key mark from the trust listing;
    // a signature carries its signer's owner trust only when the signer's
    // own key is fully valid, and is on a trust path when it is good and
    // that trust is marginal or better.
    std::unordered_map<std::uint64_t, const Key*> trust_of;
    // emplace leaves an existing entry alone, so of two listed keys with the same ID the first
    // counts. The pointers lead into trusted, which is not changed here.
    for (const Key& key : trusted)
        trust_of.emplace(key.key_id, &key);
    CheckedKeys out;
    for (Key& key : checked) {
        auto found = trust_of.find(key.key_id);
        // A key missing from the trust listing keeps the values it came with, and so do its
        // signatures.
        if (found != trust_of.end()) {
            const Key& t = *found->second;
            key.revoked = t.revoked;
            key.has_secret = t.has_secret;
            key.validity = t.validity;
            // PGP sets a revoked key's owner trust to "untrusted".
            key.owner_trust = t.revoked ? 'n' : t.owner_trust;
            for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
                UserId& uid = key.user_ids[i];
                // User IDs are paired by position, not by text. With three here and two in the
                // trust listing, the third takes the validity of the key itself.
                uid.validity = i < t.user_ids.size() ? t.user_ids[i].validity : t.validity;
                for (Signature& sig : uid.signatures) {
                    auto signer = trust_of.find(sig.signer);
                    if (signer == trust_of.end()) continue;
                    const Key& s = *signer->second;
                    sig.trust = fully_valid(s.validity) ? s.owner_trust : '-';
                    // A good signature by a signer of validity 'f' and owner trust 'm' gets 'm'
                    // and is on a trust path; with signer validity 'm' it gets '-' and is not,
                    // whatever the owner trust.
                    sig.on_trust_path = sig.check == '!' && lends_trust(sig.trust);
                }
            }
        }
        // No name is taken from the key itself, so the names map added below is the only source of
        // signers' names.
        out.add(key, search, false);
        key = Key{};  // each key's room back at once
    }
    for (const auto& [id, name] : names)
        out.add_name(id, name);
    out.index_names();
    return out;
}

void lend_signers_trust(CheckedKeys& checked) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> by_id;
    by_id.reserve(checked.keys.size());
    // Positions are sorted in a list of their own because the keys must keep their order for the
    // user ID ranges to hold.
    for (std::size_t i = 0; i < checked.keys.size(); ++i)
        by_id.emplace_back(checked.keys[i].key_id, static_cast<std::uint32_t>(i));
    // Stability keeps the earliest key in front among equal IDs, and lower_bound below then picks
    // that one.
    std::stable_sort(by_id.begin(), by_id.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (CheckedSignature& sig : checked.signatures) {
        auto at = std::lower_bound(by_id.begin(), by_id.end(), sig.signer,
                                   [](const auto& e, std::uint64_t id) { return e.first < id; });
        if (at == by_id.end() || at->first != sig.signer) continue;
        const CheckedKey& s = checked.keys[at->second];
        sig.trust = fully_valid(s.validity) ? s.owner_trust : '-';
        sig.on_trust_path = sig.check == '!' && lends_trust(sig.trust);
    }
}

}  // namespace pgp26
