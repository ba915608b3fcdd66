// What the listings print, from gpg's colon listings of the ring.
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "gnupg/gnupg_ring.hpp"
#include "ring/check_listing.hpp"
#include "ring/key_listing.hpp"

namespace pgp26 {

namespace {

void index_names(const std::vector<Key>& keys, SignerNames& names) {
    for (const Key& key : keys) {
        if (!key.user_ids.empty()) names.emplace(key.key_id, key.user_ids.front().text);
    }
}

bool reported(const RingListing& listing) {
    if (!listing.ok) std::fprintf(stderr, "%s\n", listing.error.c_str());
    return listing.ok;
}

bool fully_valid(const Key& key) {
    return key.validity == 'f' || key.validity == 'u';
}

// Validity, owner trust and the secret-key mark from the trust listing; a
// signature carries its signer's owner trust only when the signer's own key
// is fully valid, and is on a trust path when it is good and that trust is
// marginal or better.
void add_trust(std::vector<Key>& checked, const std::vector<Key>& trusted) {
    std::unordered_map<std::uint64_t, const Key*> trust_of;
    for (const Key& key : trusted)
        trust_of.emplace(key.key_id, &key);
    for (Key& key : checked) {
        auto found = trust_of.find(key.key_id);
        if (found == trust_of.end()) continue;
        const Key& t = *found->second;
        key.revoked = t.revoked;
        key.has_secret = t.has_secret;
        key.validity = t.validity;
        // PGP sets a revoked key's owner trust to "untrusted".
        key.owner_trust = t.revoked ? 'n' : t.owner_trust;
        for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
            UserId& uid = key.user_ids[i];
            uid.validity = i < t.user_ids.size() ? t.user_ids[i].validity : t.validity;
            for (Signature& sig : uid.signatures) {
                auto signer = trust_of.find(sig.signer);
                if (signer == trust_of.end()) continue;
                const Key& s = *signer->second;
                sig.trust = fully_valid(s) ? s.owner_trust : '-';
                sig.on_trust_path = sig.check == '!' &&
                                    (sig.trust == 'm' || sig.trust == 'f' || sig.trust == 'u');
            }
        }
    }
}

}  // namespace

bool GnupgRing::list(const ListingWish& wish, ListedKeys& listed) {
    RingListing listing =
        list_ring(session_, ring_, wish.signatures ? Listing::signatures : Listing::keys);
    if (!reported(listing)) return false;
    if (wish.signatures) {
        index_names(listing.keys, listed.names);
        // Signer names also come from the default public ring.
        if (wish.names_from_default_ring &&
            absolute_path(ring_) != absolute_path(session_.default_ring) &&
            file_exists(session_.default_ring)) {
            RingListing default_ring = list_ring(session_, session_.default_ring, Listing::keys);
            if (default_ring.ok) index_names(default_ring.keys, listed.names);
        }
    }
    listed.keys = std::move(listing.keys);
    return true;
}

bool GnupgRing::check(const ListingWish& wish, ListedKeys& listed) {
    CheckedRing ring = check_ring(session_, ring_, wish.search);
    if (!ring.ok) {
        std::fprintf(stderr, "%s\n", ring.error.c_str());
        return false;
    }
    listed.keys = std::move(ring.checked);
    if (wish.search.empty()) add_trust(listed.keys, ring.trusted);
    listed.names = std::move(ring.names);
    return true;
}

bool GnupgRing::list_key_file(const std::string& path, ListedKeys& listed) {
    GpgCall call;
    call.args = {"--with-colons", "--fixed-list-mode", "--with-sig-list", "--import-options",
                 "show-only",     "--import",          "--",               path};
    call.status = false;
    GpgResult result = run_gpg(home_, call);
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home_, result).c_str());
        return false;
    }
    listed.keys = parse_colon_listing(result.out);
    index_names(listed.keys, listed.names);
    if (file_exists(session_.default_ring)) {
        RingListing ring = list_ring(session_, session_.default_ring, Listing::keys);
        if (ring.ok) index_names(ring.keys, listed.names);
    }
    return true;
}

}  // namespace pgp26
