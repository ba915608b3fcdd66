#include "ring/key_lookup.hpp"

#include <unistd.h>

#include <algorithm>

#include "bridge/failure_words.hpp"
#include "bridge/lines.hpp"
#include "ring/keyring.hpp"
#include "ring/scratch_home.hpp"

namespace pgp26 {

KeyLookup::KeyLookup(const Session& session, std::string ring)
    : session_(session), ring_(std::move(ring)) {}

bool KeyLookup::ok() {
    if (!tried_) {
        tried_ = true;
        if (!scannable()) list_whole_ring();
        else ok_ = true;
    }
    return ok_;
}

bool KeyLookup::scannable() {
    if (session_.gpg_for(ring_).engine != Engine::gnupg2) return false;
    scanner_ = std::make_unique<RingScanner>(ring_, false, false);
    bytes_ = std::make_unique<RingBytes>(ring_);
    return true;
}

bool KeyLookup::have(std::size_t i) {
    while (!whole_ && keys_.size() <= i && !scan_done_) {
        ScannedKey key;
        const bool got = scanner_->next(key);
        if (got && key.version_4) {
            keys_.push_back(std::move(key));
            continue;
        }
        scan_done_ = true;
        // A ring pgp cannot read as gpg 2.2 does (damaged, or with keys
        // gpg 2.2 does not list): gpg lists it whole, as before.
        if (got || !scanner_->ok()) list_whole_ring();
    }
    return !whole_ && i < keys_.size();
}

void KeyLookup::scan_all() {
    while (have(keys_.size())) {
    }
}

bool KeyLookup::identified(std::size_t entry) {
    return identify(*bytes_, keys_[entry]);
}

void KeyLookup::list_whole_ring() {
    RingListing listing = list_ring(session_, ring_, Listing::trust);
    whole_ = true;
    ok_ = listing.ok;
    gpg_missing_ = listing.gpg_missing;
    error_ = listing.error;
    whole_keys_ = std::move(listing.keys);
}

const Key* KeyLookup::listed(std::size_t entry) const {
    auto found = listed_.find(entry);
    return found == listed_.end() ? nullptr : found->second.key.get();
}

bool KeyLookup::listed_with_trust(std::size_t entry) const {
    auto found = listed_.find(entry);
    return found != listed_.end() && found->second.with_trust;
}

void KeyLookup::take(std::vector<Key>&& keys, const std::vector<std::size_t>& entries,
                     const std::vector<std::string>& secret, bool with_trust) {
    for (Key& key : keys) {
        // Only the keys asked for (a designated revoker listed beside a key
        // is not listed as its own ring lists it).
        auto entry = std::find_if(entries.begin(), entries.end(), [&](std::size_t e) {
            return hex_fingerprint(keys_[e].fingerprint) == key.fingerprint;
        });
        if (entry == entries.end()) continue;
        key.has_secret =
            key.has_secret || std::find(secret.begin(), secret.end(), key.fingerprint) != secret.end();
        // A key listed again (now with trust) keeps its place: pointers to it stay good.
        Listed& l = listed_[*entry];
        if (l.key)
            *l.key = std::move(key);
        else
            l.key = std::make_unique<Key>(std::move(key));
        l.with_trust = with_trust;
    }
}

bool KeyLookup::fetch_apart(const std::vector<std::size_t>& entries, bool with_trust) {
    ScratchHome scratch(session_.gpg_for(ring_));
    if (!scratch.ok() || (with_trust && !scratch.copy_trust_database())) return false;
    // The key blocks, and those of their designated revokers (whose
    // revocations gpg checks against them), in ring order.
    std::vector<std::size_t> blocks = entries;
    for (std::size_t e : entries) {
        if (!keys_[e].revokers.empty()) scan_all();
        for (const Fingerprint& revoker : keys_[e].revokers) {
            for (std::size_t r = 0; r < keys_.size(); ++r)
                if (identified(r) && keys_[r].fingerprint == revoker) blocks.push_back(r);
        }
    }
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    std::vector<ByteRange> ranges;
    for (std::size_t b : blocks)
        ranges.push_back({keys_[b].offset, keys_[b].length});
    if (!scratch.use_ranges(ring_, ranges)) return false;
    GpgCall call;
    call.args = listing_arguments(with_trust ? Listing::trust : Listing::keys);
    call.args.push_back("--with-keygrip");
    call.status = false;
    GpgResult result = scratch.run(call);
    if (listing_end(result, false) != ListingEnd::whole ||
        (with_trust && !trust_record_is_current(result.out)))
        return false;
    take(parse_colon_listing(result.out), entries,
         keys_with_key_files(result.out, session_.pgp_path), with_trust);
    return true;
}

void KeyLookup::fetch_in_user_home(const std::vector<std::size_t>& entries) {
    std::vector<std::string> names;
    for (std::size_t e : entries)
        names.push_back(hex_fingerprint(keys_[e].fingerprint));
    GpgHome home = session_.gpg_for(ring_);
    GpgCall keys;
    keys.args = listing_arguments(Listing::trust);
    keys.args.insert(keys.args.end(), names.begin(), names.end());
    keys.status = false;
    GpgResult listed = run_gpg(home, keys);
    if (!listed.started) {
        gpg_missing_ = failed_ = true;
        error_ = gpg_start_failure(home, listed);
        return;
    }
    if (listing_end(listed, true) != ListingEnd::whole) {
        failed_ = true;
        error_ = listing_failure(listed, ring_);
        return;
    }
    GpgCall secrets;
    secrets.args = {"--with-colons", "--fixed-list-mode", "--no-auto-check-trustdb",
                    "--list-secret-keys"};
    secrets.args.insert(secrets.args.end(), names.begin(), names.end());
    secrets.status = false;
    std::vector<std::string> secret;
    for (const Key& k : parse_colon_listing(run_gpg(home, secrets).out))
        secret.push_back(k.fingerprint);
    take(parse_colon_listing(listed.out), entries, secret, true);
}

void KeyLookup::fetch(std::vector<std::size_t> entries, bool with_trust) {
    for (std::size_t e : entries)
        if (!identified(e)) listed_[e] = {nullptr, true};  // unreadable: as gpg would not list it
    std::erase_if(entries, [&](std::size_t e) {
        return listed_.count(e) != 0 && (!with_trust || listed_with_trust(e) || listed(e) == nullptr);
    });
    if (entries.empty()) return;
    if (!fetch_apart(entries, with_trust)) fetch_in_user_home(entries);
    // A key gpg does not list (one it cannot use) stays unlisted; it is
    // asked about only once.
    for (std::size_t e : entries)
        if (listed_.count(e) == 0) listed_[e] = {nullptr, true};
}

std::vector<std::size_t> KeyLookup::matching_entries(std::string_view search) {
    std::vector<std::size_t> out;
    scan_all();
    if (whole_) return out;
    // The fingerprint only for the searches that compare it (0x and more
    // than 8 digits).
    const bool by_fingerprint = key_id_search(search) && search.size() > 10;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (key_id_search(search) && !identified(i)) continue;
        const ScannedKey& k = keys_[i];
        const std::string fingerprint = by_fingerprint ? hex_fingerprint(k.fingerprint) : "";
        for (const ScannedUserId& uid : k.user_ids) {
            if (user_id_matches(k.key_id, fingerprint, uid.text, search)) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

void KeyLookup::prefetch(const std::vector<std::string>& searches) {
    if (!ok()) return;
    std::vector<std::size_t> first;
    for (const std::string& search : searches) {
        if (whole_) return;
        auto found = matches_.find(search);
        if (found == matches_.end()) found = matches_.emplace(search, matching_entries(search)).first;
        const std::vector<std::size_t>& entries = found->second;
        first.insert(first.end(), entries.begin(),
                     entries.begin() + static_cast<long>(std::min<std::size_t>(8, entries.size())));
    }
    if (whole_) return;
    std::sort(first.begin(), first.end());
    first.erase(std::unique(first.begin(), first.end()), first.end());
    fetch(first, true);
}

const Key* KeyLookup::match(std::string_view search, std::size_t n) {
    if (!ok()) return nullptr;
    auto found = matches_.end();
    if (!whole_) {
        found = matches_.find(std::string(search));
        if (found == matches_.end())
            found = matches_.emplace(std::string(search), matching_entries(search)).first;
    }
    if (whole_) {
        for (const Key& key : whole_keys_)
            if (key_matches(key, search) && n-- == 0) return &key;
        return nullptr;
    }
    const std::vector<std::size_t>& entries = found->second;
    // Counting only the keys gpg lists, as the whole listing did.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!listed_with_trust(entries[i])) {
            // The next few matches at once: most searches end at the first.
            const std::size_t batch = std::max<std::size_t>(8, i);
            fetch({entries.begin() + static_cast<long>(i),
                   entries.begin() + static_cast<long>(std::min(entries.size(), i + batch))},
                  true);
        }
        const Key* key = listed(entries[i]);
        if (key != nullptr && seen++ == n) return key;
    }
    return nullptr;
}

const Key* KeyLookup::by_id(std::uint64_t id, bool with_trust) {
    if (!ok()) return nullptr;
    // The ring is read only as far as the key: gpg's own look-up also ends there.
    for (std::size_t i = 0; have(i); ++i) {
        if (!identified(i)) continue;
        const ScannedKey& k = keys_[i];
        if (k.key_id != id &&
            std::find(k.subkey_ids.begin(), k.subkey_ids.end(), id) == k.subkey_ids.end())
            continue;
        fetch({i}, with_trust);
        if (const Key* key = listed(i)) return key;
    }
    if (whole_) {
        for (const Key& key : whole_keys_) {
            if (key.key_id == id ||
                std::find(key.subkeys.begin(), key.subkeys.end(), id) != key.subkeys.end())
                return &key;
        }
    }
    return nullptr;
}

const Key* KeyLookup::signer(std::string_view wanted) {
    if (!ok()) return nullptr;
    auto usable = [&](const Key& key) {
        return key.has_secret && !key.revoked && !key.expired &&
               (wanted.empty() || key_matches(key, wanted));
    };
    // PGP puts every key it adds at the front of the secret ring and takes
    // the first that fits: the most recently added one. gpg adds keys at the
    // end of the ring, so the search runs from the end.
    if (wanted.empty() && !whole_) {
        // Which keys have secret parts is known only to gpg for the whole
        // ring.
        list_whole_ring();
    }
    // Signing needs the secret-key mark, not trust.
    std::vector<std::size_t> entries = whole_ ? std::vector<std::size_t>() : matching_entries(wanted);
    if (whole_) {
        for (auto key = whole_keys_.rbegin(); key != whole_keys_.rend(); ++key)
            if (usable(*key)) return &*key;
        return nullptr;
    }
    fetch(entries, false);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const Key* key = listed(*e);
        if (key != nullptr && usable(*key)) return key;
    }
    return nullptr;
}

}  // namespace pgp26
