#include "ring/keyring.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <unordered_set>

#include "bridge/failure_words.hpp"
#include "bridge/lines.hpp"
#include "files/names.hpp"
#include "files/reading.hpp"
#include "ring/key_packets.hpp"
#include "ring/listing_format.hpp"
#include "ring/scratch_home.hpp"

namespace pgp26 {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool contains_folded(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    return it != haystack.end();
}

}  // namespace

std::vector<std::string> listing_arguments(Listing what) {
    std::vector<std::string> args = {"--with-colons", "--fixed-list-mode"};
    switch (what) {
        case Listing::keys:
            args.insert(args.end(), {"--fast-list-mode", "--list-keys"});
            break;
        case Listing::signatures:
            args.insert(args.end(), {"--fast-list-mode", "--list-sigs"});
            break;
        case Listing::checked_signatures:
            // Validity is not needed here: the trust listing (run beside it)
            // brings the trust database up to date.
            args.insert(args.end(),
                        {"--no-auto-check-trustdb", "--fast-list-mode", "--check-sigs"});
            break;
        case Listing::trust:
            // Which keys have a secret part comes from a listing of its own
            // (see list_ring): --with-secret asks the agent about every key
            // of the ring, which costs more than the listing itself.
            args.insert(args.end(), {"--list-keys"});
            break;
    }
    return args;
}

namespace {

// The fingerprints of the disabled keys: gpg keeps the flag in the trust
// database beside the owner trust (value + 128), which --export-ownertrust
// reads without the ring.
std::optional<std::unordered_set<std::string>> disabled_keys(const GpgHome& home) {
    GpgCall call;
    call.args = {"--export-ownertrust"};
    call.status = false;
    GpgResult result = run_gpg(home, call);
    if (!result.ok()) return std::nullopt;
    std::unordered_set<std::string> disabled;
    for_each_line(result.out, [&](std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const long value = std::strtol(std::string(line.substr(colon + 1)).c_str(), nullptr, 10);
        if ((value & 128) != 0) disabled.emplace(line.substr(0, colon));
    });
    return disabled;
}

// A listing without validity and owner trust (keys, unchecked signatures)
// made in a home of pgp's own without the trust database, which gpg would
// otherwise read record by record for every key; the disabled flags, which
// live there, come from one cheap export. std::nullopt: the listing must be
// made in the user's home.
std::optional<RingListing> list_without_trust(const GpgHome& home, Listing what,
                                              const std::vector<std::string>& names) {
    if (home.engine != Engine::gnupg2) return std::nullopt;
    ScratchHome scratch(home);
    if (!scratch.ok()) return std::nullopt;
    scratch.use_ring(home.ring);
    GpgCall call;
    call.args = listing_arguments(what);
    call.args.insert(call.args.end(), names.begin(), names.end());
    call.status = false;
    GpgResult result = scratch.run(call);
    // Anything but a whole listing is the user's home's to tell.
    if (!result.started || listing_end(result, !names.empty()) != ListingEnd::whole)
        return std::nullopt;
    auto disabled = disabled_keys(home);
    if (!disabled) return std::nullopt;
    RingListing listing;
    listing.ok = true;
    listing.keys = parse_colon_listing(result.out);
    for (Key& key : listing.keys) {
        key.disabled = disabled->count(key.fingerprint) != 0;
        // Validity comes only with trust (the user's home gives it to no
        // listing of this kind either in full).
        for (UserId& uid : key.user_ids)
            uid.validity = '-';
    }
    return listing;
}

// gpg also leaves out, with exit 0, keys it cannot use, and steps over some
// damage: the listing of the whole ring holds every key of a file whose
// packets run to its end, or it is not whole (and then lists nothing).
bool holds_every_key(RingListing& listing, const std::string& ring) {
    auto held = primary_key_count(read_whole_file(ring).value_or(""));
    if (held && *held == listing.keys.size()) return true;
    listing.ok = false;
    listing.keys.clear();
    listing.error = "Could not read key from file '" + ring + "'.";
    return false;
}

}  // namespace

RingListing list_ring(const Session& session, const std::string& ring, Listing what,
                      const std::vector<std::string>& names) {
    if (what == Listing::keys || what == Listing::signatures) {
        if (auto listing = list_without_trust(session.gpg_for(ring), what, names)) {
            if (names.empty()) holds_every_key(*listing, ring);
            return *listing;
        }
    }
    RingListing listing;
    GpgCall call;
    call.args = listing_arguments(what);
    call.args.insert(call.args.end(), names.begin(), names.end());
    call.status = false;
    GpgHome home = session.gpg_for(ring);
    GpgResult result = run_gpg(home, call);
    // The owner's secret keys come from a short listing of their own. It
    // runs after the ring's, which may have brought the trust database up
    // to date: beside it, it could find the database locked or stale.
    std::unordered_set<std::uint64_t> secret;
    GpgResult secret_result;
    if (what == Listing::trust && result.started) {
        GpgCall secrets;
        secrets.args = {"--with-colons", "--fixed-list-mode", "--no-auto-check-trustdb",
                        "--list-secret-keys"};
        secrets.status = false;
        secret_result = run_gpg(home, secrets);
        for (const Key& key : parse_colon_listing(secret_result.out))
            secret.insert(key.key_id);
    }
    if (!result.started) {
        listing.gpg_missing = true;
        listing.error = gpg_start_failure(home, result);
        return listing;
    }
    // Only a listing of the whole ring counts: never the part of it that gpg
    // read before it stopped (a damaged ring, a full disk, a gpg that died).
    if (listing_end(result, !names.empty()) != ListingEnd::whole) {
        listing.error = listing_failure(result, ring);
        return listing;
    }
    if (secret_result.died) {
        listing.error = listing_failure(secret_result, ring);
        return listing;
    }
    listing.keys = parse_colon_listing(result.out);
    if (names.empty() && !holds_every_key(listing, ring)) return listing;
    for (Key& key : listing.keys) {
        if (secret.count(key.key_id) != 0) key.has_secret = true;
    }
    listing.ok = true;
    return listing;
}

bool is_whole_ring(std::string_view search) {
    return search.empty() || search == "*";
}

bool key_id_search(std::string_view search) {
    return search.size() >= 2 && search[0] == '0' && (search[1] == 'x' || search[1] == 'X');
}

bool user_id_matches(std::uint64_t key_id, std::string_view fingerprint, std::string_view text,
                     std::string_view search) {
    if (is_whole_ring(search)) return true;
    if (key_id_search(search)) {
        std::string_view digits = search.substr(2);
        if (contains_folded(short_key_id(key_id), digits)) return true;
        if (digits.size() > 8 && digits.size() <= fingerprint.size()) {
            std::string tail(fingerprint.substr(fingerprint.size() - digits.size()));
            return lower(tail) == lower(digits);
        }
        return false;
    }
    return contains_folded(text, search);
}

bool user_id_matches(const Key& key, const UserId& uid, std::string_view search) {
    return user_id_matches(key.key_id, key.fingerprint, uid.text, search);
}

bool key_matches(const Key& key, std::string_view search) {
    return std::any_of(key.user_ids.begin(), key.user_ids.end(),
                       [&](const UserId& uid) { return user_id_matches(key, uid, search); });
}

const Key* find_key(const std::vector<Key>& keys, std::string_view search, bool include_disabled) {
    for (const Key& key : keys) {
        if ((key.disabled && !include_disabled) || !key.readable) continue;
        if (key_matches(key, search)) return &key;
    }
    return nullptr;
}

const UserId* primary_user_id(const Key& key) {
    return key.user_ids.empty() ? nullptr : &key.user_ids.front();
}

std::string show_key_block(const Key& key) {
    std::string out = "\nKey for user ID: ";
    const UserId* first = primary_user_id(key);
    if (first != nullptr) out += first->text;
    out += "\n" + std::to_string(key.bits) + "-bit key, key ID " + short_key_id(key.key_id) +
           ", created " + format_date(key.created) + "\n";
    for (std::size_t i = 1; i < key.user_ids.size(); ++i) {
        out += "Also known as: " + key.user_ids[i].text + "\n";
    }
    return out;
}

const Key* signing_key(const Session& session, const std::vector<Key>& keys, bool* used_default,
                       bool newest_first) {
    std::string wanted = session.line.user.value_or(session.settings.my_name);
    if (used_default != nullptr) *used_default = wanted.empty();
    // PGP puts every key it adds at the front of the secret ring and takes
    // the first that fits: the most recently added one. gpg adds keys at the
    // end of the ring, so there the search runs from the end.
    auto fits = [&](const Key& key) {
        return key.has_secret && !key.revoked && !key.expired &&
               (wanted.empty() || key_matches(key, wanted));
    };
    if (newest_first) {
        for (const Key& key : keys) {
            if (fits(key)) return &key;
        }
        return nullptr;
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (fits(*key)) return &*key;
    }
    return nullptr;
}

std::string secret_ring_name(const Session& session) {
    return session.settings.sec_ring.empty() ? join_path(session.pgp_path, "secring.pgp")
                                             : session.settings.sec_ring;
}

std::string ring_argument(const Session& session, std::size_t plain_index, RingCompletion rule) {
    if (plain_index >= session.line.plain.size()) return session.default_ring;
    std::string ring = session.line.plain[plain_index];
    switch (rule) {
        case RingCompletion::none:
            break;
        case RingCompletion::add_pgp:
            if (!file_exists(ring) && !has_pgp_extension(ring)) ring += ".pgp";
            break;
    }
    return ring;
}

}  // namespace pgp26
