#include "ring/check_listing.hpp"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "bridge/failure_words.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_stream.hpp"
#include "ring/ring_scan.hpp"
#include "ring/scratch_home.hpp"
#include "ring/trust_database.hpp"

namespace pgp26 {

namespace {

std::string sig_class_text(const ScannedSignature& s) {
    static const char digits[] = "0123456789abcdef";
    return {digits[s.sig_class >> 4], digits[s.sig_class & 15], 'x'};
}

// The key IDs of the ring's keys and subkeys, sorted.
class KeyIds {
  public:
    void add(std::uint64_t id) { ids_.push_back(id); }
    void sort() {
        std::sort(ids_.begin(), ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
        ids_.shrink_to_fit();
    }
    bool has(std::uint64_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

  private:
    std::vector<std::uint64_t> ids_;
};

// A certification that gpg can only give "?": not noted as checked, of a
// kind gpg checks by looking its signer up, by a signer not on the ring.
bool left_out(const ScannedSignature& sig, const KeyIds& present) {
    return !sig.cached && sig.checkable && !present.has(sig.issuer);
}

// The fingerprints of the keys, of those given by place in the ring (a
// copy of them in a home of pgp's own), that have a secret part: a key
// file of the agent's for one of their keygrips. Without the places, gpg's
// listing of secret keys in the user's home says.
std::vector<std::string> keys_with_secrets(const Session& session, const GpgHome& home,
                                           const std::string& ring,
                                           const std::vector<std::string>& fingerprints,
                                           const std::vector<ByteRange>& places) {
    std::vector<std::string> secret;
    ScratchHome scratch(home);
    if (!places.empty() && scratch.ok() && scratch.use_ranges(ring, places)) {
        GpgCall grips;
        grips.args = {"--with-colons", "--fixed-list-mode", "--fast-list-mode", "--with-keygrip",
                      "--list-keys"};
        grips.status = false;
        return keys_with_key_files(scratch.run(grips).out, session.pgp_path);
    }
    GpgCall secrets;
    secrets.args = {"--with-colons", "--fixed-list-mode", "--no-auto-check-trustdb",
                    "--list-secret-keys"};
    secrets.args.insert(secrets.args.end(), fingerprints.begin(), fingerprints.end());
    secrets.status = false;
    for (const Key& k : parse_colon_listing(run_gpg(home, secrets).out))
        secret.push_back(k.fingerprint);
    return secret;
}

// A key block's place in the ring and what the check needs of it.
struct RingEntry {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    Fingerprint fingerprint{};
    bool wanted = false;  // listed
    bool needed = false;  // in gpg's copy
};

// The trust listing of the whole ring, in the user's home (gpg brings its
// trust database up to date first when it must), with the secret-key mark
// for the keys of ultimate owner trust: the only ones whose mark the table
// shows.
RingListing trust_listing(const Session& session, const std::string& ring,
                          const std::vector<RingEntry>* entries) {
    RingListing listing;
    GpgHome home = session.gpg_for(ring);
    GpgCall call;
    call.args = listing_arguments(Listing::trust);
    call.status = false;
    if (entries != nullptr) listing.keys.reserve(entries->size());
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
    std::vector<std::string> ultimate;
    for (const Key& key : listing.keys)
        if (key.owner_trust == 'u') ultimate.push_back(key.fingerprint);
    if (ultimate.empty()) return listing;
    std::vector<ByteRange> places;
    if (entries != nullptr) {
        const std::unordered_set<std::string> wanted(ultimate.begin(), ultimate.end());
        for (const RingEntry& e : *entries)
            if (wanted.count(hex_fingerprint(e.fingerprint)) != 0)
                places.push_back({e.offset, e.length});
    }
    const std::vector<std::string> secret =
        keys_with_secrets(session, home, ring, ultimate, places);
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
    std::unordered_map<std::uint64_t, std::string> names;
    for (const Key& key : ring_keys.keys) {
        if (whole_ring || key_matches(key, search)) wanted.push_back(key.fingerprint);
        if (!key.user_ids.empty()) names.emplace(key.key_id, key.user_ids.front().text);
    }
    ring_keys.keys.clear();
    std::size_t shares = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    shares = std::min(shares, std::max<std::size_t>(1, wanted.size() / 100));
    std::vector<RingListing> parts(wanted.empty() ? 0 : shares);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::size_t from = wanted.size() * i / parts.size();
        std::size_t to = wanted.size() * (i + 1) / parts.size();
        std::vector<std::string> part_names(wanted.begin() + static_cast<long>(from),
                                            wanted.begin() + static_cast<long>(to));
        workers.emplace_back([&session, &ring, &parts, i, part_names = std::move(part_names)] {
            parts[i] = list_ring(session, ring, Listing::checked_signatures, part_names);
        });
    }
    for (std::thread& w : workers)
        w.join();
    std::vector<Key> checked;
    for (RingListing& part : parts) {
        if (!part.ok) {
            out.error = part.error;
            return out;
        }
        std::move(part.keys.begin(), part.keys.end(), std::back_inserter(checked));
    }
    if (whole_ring && !trust.ok) {
        out.error = trust.error;
        return out;
    }
    out.keys = checked_keys(std::move(checked), trust.keys, names, search);
    out.ok = true;
    return out;
}

// Puts the certifications that were left out of gpg's copy back in their
// places, each with "?"; false when gpg's listing of the key is not the one
// the scan foresaw.
bool restore_certifications(Key& key, const ScannedKey& scanned, const KeyIds& present) {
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
            if (left_out(sig, present)) {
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

bool has_backslash(const ScannedKey& key) {
    return std::any_of(key.user_ids.begin(), key.user_ids.end(), [](const ScannedUserId& u) {
        return u.text.find('\\') != std::string::npos;
    });
}

Fingerprint fingerprint_from_hex(std::string_view hex, bool& ok) {
    Fingerprint f{};
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    ok = hex.size() == 40;
    for (std::size_t i = 0; ok && i < f.size(); ++i) {
        const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        f[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return f;
}

// The trust of a listed key from gpg's trust database, as gpg's listing in
// the user's home gives it: the key's state (revoked, expired, invalid)
// from the listing, the rest from the database. False when the listing is
// not one pgp foresaw or the database not as gpg writes it.
bool trust_from_database(Key& key, const TrustDatabase& db, const ScannedKey* scanned) {
    if (key.validity != '-' && key.validity != 'i' && key.validity != 'r' && key.validity != 'e')
        return false;
    bool ok = false;
    const Fingerprint fingerprint = fingerprint_from_hex(key.fingerprint, ok);
    if (!ok) return false;
    std::optional<KeyTrustRecord> record = db.find(fingerprint, ok);
    if (!ok) return false;
    // A user ID's name in the database is the hash of its bytes: those of
    // the listed text, unless it holds a backslash (gpg's escapes, which
    // pgp keeps for some bytes): then the ring's own.
    std::vector<std::pair<char, NameHash>> user_ids;
    std::vector<bool> taken(scanned != nullptr ? scanned->user_ids.size() : 0, false);
    for (const UserId& uid : key.user_ids) {
        if (uid.validity != '-' && uid.validity != 'r' && uid.validity != 'e') return false;
        if (uid.text.find('\\') == std::string::npos) {
            user_ids.emplace_back(uid.validity, name_hash(uid.text));
            continue;
        }
        if (scanned == nullptr) return false;
        std::size_t u = 0;
        while (u < taken.size() && (taken[u] || scanned->user_ids[u].text != uid.text))
            ++u;
        if (u == taken.size()) return false;
        taken[u] = true;
        user_ids.emplace_back(uid.validity, scanned->user_ids[u].name_hash);
    }
    const ListedTrust t = listed_trust(record ? &*record : nullptr, key.validity, user_ids);
    key.revoked = key.validity == 'r';
    key.validity = t.validity;
    // PGP sets a revoked key's owner trust to "untrusted".
    key.owner_trust = key.revoked ? 'n' : t.owner_trust;
    for (std::size_t i = 0; i < key.user_ids.size(); ++i)
        key.user_ids[i].validity = t.user_ids[i];
    return true;
}

// Adjacent ranges as one, so that the copy is made in few large pieces.
void add_range(std::vector<ByteRange>& ranges, std::uint64_t from, std::uint64_t to) {
    if (to <= from) return;
    if (!ranges.empty() && ranges.back().offset + ranges.back().length == from)
        ranges.back().length += to - from;
    else
        ranges.push_back({from, to - from});
}

}  // namespace

CheckedRing check_ring(const Session& session, const std::string& ring, std::string_view search) {
    const GpgHome home = session.gpg_for(ring);
    if (home.engine != Engine::gnupg2) return check_in_user_home(session, ring, search);
    ScratchHome scratch(home);
    if (!scratch.ok()) return check_in_user_home(session, ring, search);
    const bool whole_ring = search.empty();

    // The ring read twice, so that nothing of it is held whole: first each
    // key block's place, fingerprint and key IDs, then its certifications.
    std::vector<RingEntry> entries;
    KeyIds present;
    std::unordered_map<std::size_t, std::vector<Fingerprint>> revokers;
    std::unordered_map<std::uint64_t, std::size_t> entry_of;  // a search's: key and subkey IDs
    {
        RingScanner scanner(ring, false, true);
        ScannedKey k;
        while (scanner.next(k)) {
            RingEntry e;
            e.offset = k.offset;
            e.length = k.length;
            e.fingerprint = k.fingerprint;
            e.wanted = e.needed = whole_ring;
            if (!whole_ring) {
                for (const ScannedUserId& uid : k.user_ids)
                    if (user_id_matches(k.key_id, hex_fingerprint(k.fingerprint), uid.text, search))
                        e.wanted = e.needed = true;
            }
            if (!k.plain) return check_in_user_home(session, ring, search);
            present.add(k.key_id);
            for (std::uint64_t sub : k.subkey_ids)
                present.add(sub);
            if (!whole_ring) {
                entry_of.emplace(k.key_id, entries.size());
                for (std::uint64_t sub : k.subkey_ids)
                    entry_of.emplace(sub, entries.size());
            }
            if (!k.revokers.empty()) revokers.emplace(entries.size(), std::move(k.revokers));
            entries.push_back(e);
        }
        if (!scanner.ok()) return check_in_user_home(session, ring, search);
    }
    present.sort();
    entries.shrink_to_fit();

    // The certifications to leave out, and the keys whose listing needs
    // the scan's details: those with certifications left out, and (for
    // the trust) those with a user ID that holds a backslash.
    std::vector<std::pair<std::size_t, ByteRange>> skipped;
    std::unordered_map<std::size_t, ScannedKey> details;
    std::vector<std::uint64_t> signers;  // of the listed keys, for a search
    std::size_t user_id_count = 0, signature_count = 0;
    {
        RingScanner scanner(ring, true, false, whole_ring);
        ScannedKey k;
        std::size_t i = 0;
        for (; scanner.next(k); ++i) {
            if (i >= entries.size() || k.offset != entries[i].offset ||
                k.length != entries[i].length || !k.plain)
                return check_in_user_home(session, ring, search);
            if (!entries[i].wanted) continue;
            bool keep = whole_ring && has_backslash(k);
            user_id_count += k.user_ids.size();
            for (const ScannedUserId& uid : k.user_ids) {
                signature_count += uid.signatures.size();
                for (const ScannedSignature& sig : uid.signatures) {
                    if (!whole_ring) signers.push_back(sig.issuer);
                    if (!left_out(sig, present)) continue;
                    skipped.emplace_back(i, ByteRange{sig.offset, sig.length});
                    keep = true;
                }
            }
            if (keep) details.emplace(i, std::move(k));
        }
        if (!scanner.ok() || i != entries.size()) return check_in_user_home(session, ring, search);
    }
    // For a search, gpg's copy also holds whole the signers and revokers
    // that the listed keys' certifications need.
    if (!whole_ring) {
        auto need = [&](std::size_t e) {
            entries[e].needed = true;
            auto r = revokers.find(e);
            if (r == revokers.end()) return;
            for (const Fingerprint& f : r->second)
                for (std::size_t j = 0; j < entries.size(); ++j)
                    if (entries[j].fingerprint == f) entries[j].needed = true;
        };
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].wanted) need(i);
        for (std::uint64_t s : signers) {
            auto signer = entry_of.find(s);
            if (signer != entry_of.end()) need(signer->second);
        }
    }
    std::vector<ByteRange> ranges;
    std::size_t wanted_count = 0;
    {
        std::size_t s = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const RingEntry& e = entries[i];
            if (e.wanted) ++wanted_count;
            std::uint64_t from = e.offset;
            for (; s < skipped.size() && skipped[s].first == i; ++s) {
                if (e.needed) add_range(ranges, from, skipped[s].second.offset);
                from = skipped[s].second.offset + skipped[s].second.length;
            }
            if (e.needed) add_range(ranges, from, e.offset + e.length);
        }
    }
    if (whole_ring && skipped.empty())
        scratch.use_ring(ring);
    else if (!scratch.use_ranges(ring, ranges))
        return check_in_user_home(session, ring, search);

    // The trust, for the whole ring: from the trust database as gpg would
    // use it (with the secret-key mark of the ultimately trusted keys found
    // beside the check), or gpg's trust listing beside the check.
    std::optional<TrustDatabase> db;
    if (whole_ring && !options_set_trust(home))
        db = TrustDatabase::read(home.home + "/trustdb.gpg",
                                 {home.marginals_needed, home.completes_needed, home.cert_depth},
                                 static_cast<std::int64_t>(std::time(nullptr)));
    RingListing trust;
    std::vector<std::string> secret;
    std::vector<std::size_t> ultimate;  // entries
    std::thread beside;
    if (db) {
        std::vector<std::string> fingerprints;
        std::vector<ByteRange> places;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            bool ok = true;
            const std::optional<KeyTrustRecord> record = db->find(entries[i].fingerprint, ok);
            if (!ok) {
                db.reset();
                break;
            }
            if (!record || listed_trust(&*record, '-', {}).owner_trust != 'u') continue;
            ultimate.push_back(i);
            fingerprints.push_back(hex_fingerprint(entries[i].fingerprint));
            places.push_back({entries[i].offset, entries[i].length});
        }
        if (db && !fingerprints.empty()) {
            beside = std::thread([&, fingerprints = std::move(fingerprints),
                                  places = std::move(places)] {
                secret = keys_with_secrets(session, home, ring, fingerprints, places);
            });
        }
    }
    if (whole_ring && !db)
        beside = std::thread([&] { trust = trust_listing(session, ring, &entries); });

    // gpg's listing of the copy, a key at a time: in the copy's order, which
    // is the ring's.
    CheckedRing out;
    std::vector<Key> checked;  // only with gpg's trust listing, which comes at the end
    std::unordered_map<std::uint64_t, std::string> names;
    const bool compact = !whole_ring || db.has_value();
    std::vector<std::pair<std::size_t, std::size_t>> checked_ultimate;  // entry, listed key
    std::size_t cursor = 0, listed = 0;
    bool foreseen = true;
    if (compact) out.keys.reserve(wanted_count, user_id_count, signature_count);
    KeyStream stream([&](Key&& key) {
        while (cursor < entries.size() && !entries[cursor].needed)
            ++cursor;
        if (cursor == entries.size() || key.fingerprint != hex_fingerprint(entries[cursor].fingerprint)) {
            foreseen = false;
            return;
        }
        const std::size_t entry = cursor++;
        if (!entries[entry].wanted) {  // a signer's key, there for the checks
            if (!key.user_ids.empty()) out.keys.add_name(key.key_id, key.user_ids.front().text);
            return;
        }
        ++listed;
        auto d = details.find(entry);
        const ScannedKey* scanned = d == details.end() ? nullptr : &d->second;
        if (scanned != nullptr && !restore_certifications(key, *scanned, present)) foreseen = false;
        if (db && !trust_from_database(key, *db, scanned)) foreseen = false;
        if (compact) {
            if (std::binary_search(ultimate.begin(), ultimate.end(), entry))
                checked_ultimate.emplace_back(entry, out.keys.keys.size());
            out.keys.add(key, search);
        } else {
            if (!key.user_ids.empty()) names.emplace(key.key_id, key.user_ids.front().text);
            checked.push_back(std::move(key));
        }
        if (d != details.end()) details.erase(d);
    });
    GpgCall call;
    call.args = listing_arguments(Listing::checked_signatures);
    call.status = false;
    call.out_sink = [&](std::string_view piece) {
        if (foreseen) stream.feed(piece);
    };
    GpgResult result = scratch.run(call);
    if (foreseen) stream.finish();
    result.out = stream.head();
    if (beside.joinable()) beside.join();
    if (!result.started || listing_end(result, false) != ListingEnd::whole || !foreseen ||
        listed != wanted_count) {
        return check_in_user_home(session, ring, search);
    }
    if (whole_ring && !db && !trust.ok) {
        out.error = trust.error;
        return out;
    }
    if (!compact) {
        out.keys = checked_keys(std::move(checked), trust.keys, names, search);
    } else {
        for (const auto& [entry, index] : checked_ultimate) {
            const std::string f = hex_fingerprint(entries[entry].fingerprint);
            if (std::find(secret.begin(), secret.end(), f) != secret.end())
                out.keys.keys[index].has_secret = true;
        }
        if (whole_ring) lend_signers_trust(out.keys);
        out.keys.index_names();
    }
    out.ok = true;
    return out;
}

}  // namespace pgp26
