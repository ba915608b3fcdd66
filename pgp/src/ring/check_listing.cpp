#include "ring/check_listing.hpp"

#include <algorithm>
#include <iterator>
#include <thread>
#include <unordered_set>

#include "bridge/failure_words.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_stream.hpp"
#include "ring/ring_scan.hpp"
#include "ring/scratch_home.hpp"

namespace pgp26 {

namespace {

std::string sig_class_text(const ScannedSignature& s) {
    static const char digits[] = "0123456789abcdef";
    return {digits[s.sig_class >> 4], digits[s.sig_class & 15], 'x'};
}

// The trust listing of the whole ring, in the user's home (gpg brings its
// trust database up to date first when it must), with the secret-key mark
// for the keys of ultimate owner trust: the only ones whose mark the table
// shows.
RingListing trust_listing(const Session& session, const std::string& ring, const RingScan* scan) {
    RingListing listing;
    GpgHome home = session.gpg_for(ring);
    GpgCall call;
    call.args = listing_arguments(Listing::trust);
    call.status = false;
    if (scan != nullptr) listing.keys.reserve(scan->keys.size());
    KeyStream stream([&](Key&& key) { listing.keys.push_back(std::move(key)); });
    call.out_sink = [&](std::string_view piece) { stream.feed(piece); };
    GpgResult result = run_gpg(home, call);
    stream.finish();
    if (!result.started) {
        listing.gpg_missing = true;
        listing.error = gpg_start_failure(home, result);
        return listing;
    }
    result.out = stream.head();  // what listing_end reads besides the exit code
    if (listing_end(result, false) != ListingEnd::whole) {
        listing.error = listing_failure(result, ring);
        listing.keys.clear();
        return listing;
    }
    listing.ok = true;
    std::vector<ByteRange> ranges;
    std::unordered_set<std::string> ultimate;
    for (const Key& key : listing.keys)
        if (key.owner_trust == 'u') ultimate.insert(key.fingerprint);
    if (ultimate.empty()) return listing;
    std::vector<std::string> secret;
    ScratchHome scratch(home);
    if (scan != nullptr && scratch.ok()) {
        for (const ScannedKey& k : scan->keys)
            if (ultimate.count(hex_fingerprint(k.fingerprint)) != 0)
                ranges.push_back({k.offset, k.length});
    }
    if (!ranges.empty() && scratch.use_ranges(ring, ranges)) {
        GpgCall grips;
        grips.args = {"--with-colons", "--fixed-list-mode", "--fast-list-mode", "--with-keygrip",
                      "--list-keys"};
        grips.status = false;
        secret = keys_with_key_files(scratch.run(grips).out, session.pgp_path);
    } else {
        GpgCall secrets;
        secrets.args = {"--with-colons", "--fixed-list-mode", "--no-auto-check-trustdb",
                        "--list-secret-keys"};
        secrets.args.insert(secrets.args.end(), ultimate.begin(), ultimate.end());
        secrets.status = false;
        for (const Key& k : parse_colon_listing(run_gpg(home, secrets).out))
            secret.push_back(k.fingerprint);
    }
    for (Key& key : listing.keys)
        if (std::find(secret.begin(), secret.end(), key.fingerprint) != secret.end())
            key.has_secret = true;
    return listing;
}

// The old way: gpg checks the keys in the user's home, split over up to four
// gpg processes side by side.
CheckedRing check_in_user_home(const Session& session, const std::string& ring,
                               std::string_view search) {
    CheckedRing out;
    const bool whole_ring = search.empty();
    RingListing ring_keys = list_ring(session, ring, Listing::keys);
    if (!ring_keys.ok) {
        out.error = ring_keys.error;
        return out;
    }
    RingListing trust;
    if (whole_ring) trust = trust_listing(session, ring, nullptr);
    std::vector<std::string> wanted;
    for (const Key& key : ring_keys.keys) {
        if (whole_ring || key_matches(key, search)) wanted.push_back(key.fingerprint);
        if (!key.user_ids.empty()) out.names.emplace(key.key_id, key.user_ids.front().text);
    }
    std::size_t shares = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    shares = std::min(shares, std::max<std::size_t>(1, wanted.size() / 100));
    std::vector<RingListing> parts(wanted.empty() ? 0 : shares);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::size_t from = wanted.size() * i / parts.size();
        std::size_t to = wanted.size() * (i + 1) / parts.size();
        std::vector<std::string> names(wanted.begin() + static_cast<long>(from),
                                       wanted.begin() + static_cast<long>(to));
        workers.emplace_back([&session, &ring, &parts, i, names = std::move(names)] {
            parts[i] = list_ring(session, ring, Listing::checked_signatures, names);
        });
    }
    for (std::thread& w : workers)
        w.join();
    for (RingListing& part : parts) {
        if (!part.ok) {
            out.error = part.error;
            return out;
        }
        std::move(part.keys.begin(), part.keys.end(), std::back_inserter(out.checked));
    }
    if (whole_ring && !trust.ok) {
        out.error = trust.error;
        return out;
    }
    out.trusted = std::move(trust.keys);
    out.ok = true;
    return out;
}

// Puts the certifications that were left out of gpg's copy back in their
// places, each with "?"; false when gpg's listing of the key is not the one
// the scan foresaw.
bool restore_certifications(Key& key, const ScannedKey& scanned,
                            const std::unordered_set<std::uint64_t>& present) {
    if (key.user_ids.size() != scanned.user_ids.size()) return false;
    // gpg lists the primary user ID first: each of its user IDs is the
    // first of the ring's with that text not yet taken.
    std::vector<bool> taken(scanned.user_ids.size(), false);
    for (UserId& uid : key.user_ids) {
        std::size_t u = 0;
        while (u < scanned.user_ids.size() && (taken[u] || scanned.user_ids[u].text != uid.text))
            ++u;
        if (u == scanned.user_ids.size()) return false;
        taken[u] = true;
        const ScannedUserId& s = scanned.user_ids[u];
        std::vector<Signature> all;
        all.reserve(s.signatures.size());
        std::size_t next = 0;
        for (const ScannedSignature& sig : s.signatures) {
            if (sig.sig_class == 0x30) continue;  // a "rev" record, not among the signatures
            const bool left_out = !sig.cached && sig.checkable && present.count(sig.issuer) == 0;
            if (left_out) {
                all.push_back({sig.issuer, sig.created, '?', sig_class_text(sig)});
                continue;
            }
            if (next >= uid.signatures.size()) return false;
            Signature& listed = uid.signatures[next++];
            if (listed.signer != sig.issuer || listed.date != sig.created) return false;
            all.push_back(std::move(listed));
        }
        if (next != uid.signatures.size()) return false;
        uid.signatures = std::move(all);
    }
    return true;
}

}  // namespace

CheckedRing check_ring(const Session& session, const std::string& ring, std::string_view search) {
    const GpgHome home = session.gpg_for(ring);
    if (home.engine != Engine::gnupg2) return check_in_user_home(session, ring, search);
    RingScan scan = scan_ring(ring, true);
    // Only as much room as the ring needs: a large ring is held once, not twice.
    scan.keys.shrink_to_fit();
    for (ScannedKey& k : scan.keys)
        for (ScannedUserId& uid : k.user_ids)
            uid.signatures.shrink_to_fit();
    ScratchHome scratch(home);
    if (!scan.ok || !scan.plain() || !scratch.ok()) return check_in_user_home(session, ring, search);

    const bool whole_ring = search.empty();
    std::unordered_set<std::uint64_t> present;
    for (const ScannedKey& k : scan.keys) {
        present.insert(k.key_id);
        present.insert(k.subkey_ids.begin(), k.subkey_ids.end());
    }
    // The keys listed, and the copy gpg checks: those keys without the
    // certifications that can only give "?", and whole the signers and
    // revokers their other certifications need.
    std::vector<bool> wanted(scan.keys.size(), whole_ring), needed(scan.keys.size(), whole_ring);
    std::unordered_map<std::uint64_t, std::size_t> entry_of;
    for (std::size_t i = 0; i < scan.keys.size(); ++i) {
        const ScannedKey& k = scan.keys[i];
        entry_of.emplace(k.key_id, i);
        for (std::uint64_t sub : k.subkey_ids)
            entry_of.emplace(sub, i);
        if (!whole_ring && !k.user_ids.empty()) {
            for (const ScannedUserId& uid : k.user_ids)
                if (user_id_matches(k.key_id, hex_fingerprint(k.fingerprint), uid.text, search))
                    wanted[i] = needed[i] = true;
        }
    }
    if (!whole_ring) {
        for (std::size_t i = 0; i < scan.keys.size(); ++i) {
            if (!wanted[i]) continue;
            auto need = [&](std::size_t e) {
                needed[e] = true;
                for (const Fingerprint& r : scan.keys[e].revokers)
                    for (std::size_t j = 0; j < scan.keys.size(); ++j)
                        if (scan.keys[j].fingerprint == r) needed[j] = true;
            };
            need(i);
            for (const ScannedUserId& uid : scan.keys[i].user_ids)
                for (const ScannedSignature& sig : uid.signatures) {
                    auto signer = entry_of.find(sig.issuer);
                    if (signer != entry_of.end()) need(signer->second);
                }
        }
    }
    std::vector<ByteRange> ranges;
    bool left_out_any = false;
    for (std::size_t i = 0; i < scan.keys.size(); ++i) {
        if (!needed[i]) continue;
        const ScannedKey& k = scan.keys[i];
        std::uint64_t from = k.offset;
        if (wanted[i]) {
            for (const ScannedUserId& uid : k.user_ids)
                for (const ScannedSignature& sig : uid.signatures) {
                    if (sig.cached || !sig.checkable || present.count(sig.issuer) != 0) continue;
                    ranges.push_back({from, sig.offset - from});
                    from = sig.offset + sig.length;
                    left_out_any = true;
                }
        }
        ranges.push_back({from, k.offset + k.length - from});
    }
    if (whole_ring && !left_out_any)
        scratch.use_ring(ring);
    else if (!scratch.use_ranges(ring, ranges))
        return check_in_user_home(session, ring, search);

    CheckedRing out;
    out.checked.reserve(whole_ring ? scan.keys.size() : 0);
    out.checked.reserve(whole_ring ? scan.keys.size() : 0);
    // The trust listing beside the check: the two work in different homes.
    RingListing trust;
    std::thread trust_run;
    if (whole_ring) trust_run = std::thread([&] { trust = trust_listing(session, ring, &scan); });

    std::unordered_map<std::string, std::size_t> wanted_by_fingerprint;
    for (std::size_t i = 0; i < scan.keys.size(); ++i)
        if (wanted[i]) wanted_by_fingerprint.emplace(hex_fingerprint(scan.keys[i].fingerprint), i);
    bool foreseen = true;
    KeyStream stream([&](Key&& key) {
        // The signers' names: the first user ID as gpg lists it (the
        // primary one first), of every key in the copy.
        if (!key.user_ids.empty()) out.names.emplace(key.key_id, key.user_ids.front().text);
        auto entry = wanted_by_fingerprint.find(key.fingerprint);
        if (entry == wanted_by_fingerprint.end()) return;  // a signer's key, there for the checks
        if (!restore_certifications(key, scan.keys[entry->second], present)) foreseen = false;
        out.checked.push_back(std::move(key));
    });
    GpgCall call;
    call.args = listing_arguments(Listing::checked_signatures);
    call.status = false;
    call.out_sink = [&](std::string_view piece) { stream.feed(piece); };
    GpgResult result = scratch.run(call);
    stream.finish();
    result.out = stream.head();
    if (trust_run.joinable()) trust_run.join();
    if (!result.started || listing_end(result, false) != ListingEnd::whole || !foreseen ||
        out.checked.size() != wanted_by_fingerprint.size()) {
        return check_in_user_home(session, ring, search);
    }
    if (whole_ring && !trust.ok) {
        out.error = trust.error;
        return out;
    }
    out.trusted = std::move(trust.keys);
    out.ok = true;
    return out;
}

}  // namespace pgp26
