#include "keys/listings.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <thread>
#include <unordered_map>

#include "cli/exit_codes.hpp"
#include "console/console.hpp"
#include "files/reading.hpp"
#include "ring/check_listing.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

using NameIndex = std::unordered_map<std::uint64_t, const std::string*>;

void index_names(const std::vector<Key>& keys, NameIndex& names) {
    for (const Key& key : keys) {
        if (!key.user_ids.empty()) names.emplace(key.key_id, &key.user_ids.front().text);
    }
}

void write_out(const std::string& text) {
    write_text(stdout, text);
    flush_text(stdout);
}

int ring_open_error(const Session& session, const std::string& ring, const char* what, int code) {
    std::string text = "\n\aCan't open key ring file '" + ring + "'\n";
    text += what;
    write_text(stdout, text);
    return session.fail(code);
}

int gpg_failure(const Session& session, const RingListing& listing, const char* what, int code) {
    std::fprintf(stderr, "%s\n", listing.error.c_str());
    session.say(what);
    return session.fail(code);
}

}  // namespace

ListingRequest listing_request(const Session& session, RingCompletion completion) {
    ListingRequest request;
    const auto& plain = session.line.plain;
    if (plain.size() == 1 && plain[0].size() >= 4 &&
        plain[0].compare(plain[0].size() - 4, 4, ".pgp") == 0) {
        request.ring = plain[0];
        if (completion == RingCompletion::add_pgp && !file_exists(request.ring)) {
            request.ring = ring_argument(session, 0, completion);
        }
        return request;
    }
    if (!plain.empty() && !is_whole_ring(plain[0])) request.search = plain[0];
    request.ring = ring_argument(session, 1, completion);
    return request;
}

std::string key_ring_line(const ListingRequest& request) {
    std::string line = "\nKey ring: '" + request.ring + "'";
    if (!request.search.empty()) line += ", looking for user ID \"" + request.search + "\".";
    return line + "\n";
}

int view_keys(Session& session) {
    ListingRequest request = listing_request(session, RingCompletion::add_pgp);
    if (!readable_file(request.ring)) {
        return ring_open_error(session, request.ring, "\aKeyring view error. ",
                               exit_code::keyring_view);
    }
    bool with_signatures = session.line.count('v') > 0;
    bool with_fingerprints = session.line.has('c');
    RingListing listing =
        list_ring(session, request.ring, with_signatures ? Listing::signatures : Listing::keys);
    if (!listing.ok) {
        return gpg_failure(session, listing, "\aKeyring view error. ", exit_code::keyring_view);
    }

    NameIndex names;
    RingListing default_ring;
    if (with_signatures) {
        index_names(listing.keys, names);
        // Signer names also come from the default public ring.
        if (absolute_path(request.ring) != absolute_path(session.default_ring) &&
            file_exists(session.default_ring)) {
            default_ring = list_ring(session, session.default_ring, Listing::keys);
            if (default_ring.ok) index_names(default_ring.keys, names);
        }
    }

    std::string out;
    out.reserve(listing.keys.size() * 160);
    out += session.verbose() ? key_ring_line(request) : "\n";
    append_line(out, listing_header());
    int matched = 0;
    for (const Key& key : listing.keys) {
        std::vector<const UserId*> uids = matching_user_ids(key, request.search);
        if (uids.empty()) continue;
        ++matched;
        char mark = key.disabled ? '-' : ' ';
        for (std::size_t i = 0; i < uids.size(); ++i) {
            const UserId& uid = *uids[i];
            if (i == 0) {
                append_key_head(out, key, mark, &uid);
                if (with_fingerprints) append_line(out, fingerprint_line(key.fingerprint));
            } else {
                append_line(out, user_id_line(uid.text));
            }
            if (!with_signatures) continue;
            for (const Signature& sig : uid.signatures) {
                auto name = names.find(sig.signer);
                append_line(out,
                            signature_line(short_key_id(sig.signer),
                                           name != names.end() ? std::string_view(*name->second)
                                                               : unknown_signator));
            }
        }
    }
    out += matching_keys_line(matched);
    write_out(out);
    return listing_exit_code(request.search, matched);
}

namespace {

void append_checked_signatures(std::string& out, const UserId& uid, const NameIndex& names) {
    for (const Signature& sig : uid.signatures) {
        auto name = names.find(sig.signer);
        bool known = name != names.end();
        append_checked_signature(out, pgp_check_mark(sig.check), sig.signer, known, sig.date,
                                 known ? std::string_view(*name->second) : std::string_view());
    }
}

bool fully_valid(const Key& key) {
    return key.validity == 'f' || key.validity == 'u';
}

std::string_view shown_owner_trust(const Key& key) {
    // PGP sets a revoked key's owner trust to "untrusted".
    return key.revoked ? std::string_view("untrusted") : owner_trust_word(key.owner_trust);
}

// The table, handed to `flush` a part at a time (the part emptied after).
template <typename Flush>
void append_trust_table(std::string& out, const std::vector<Key>& checked,
                        const std::vector<Key>& trusted, Flush flush) {
    std::unordered_map<std::uint64_t, const Key*> trust_of;
    for (const Key& key : trusted)
        trust_of.emplace(key.key_id, &key);
    append_line(out, trust_header());
    for (const Key& key : checked) {
        auto found = trust_of.find(key.key_id);
        if (found == trust_of.end()) continue;
        const Key& t = *found->second;
        char mark = ' ';
        if (t.revoked) {
            mark = '#';
        } else if (t.has_secret && t.owner_trust == 'u') {
            mark = '*';
        }
        for (std::size_t i = 0; i < key.user_ids.size(); ++i) {
            const UserId& uid = key.user_ids[i];
            char validity = i < t.user_ids.size() ? t.user_ids[i].validity : t.validity;
            if (i == 0) {
                append_line(out,
                            trust_key_line(mark, short_key_id(key.key_id), shown_owner_trust(t),
                                           validity_word(validity), uid.text));
            } else {
                append_line(out, trust_user_id_line(validity_word(validity), uid.text));
            }
            for (const Signature& sig : uid.signatures) {
                auto signer = trust_of.find(sig.signer);
                if (signer == trust_of.end()) {
                    append_line(out,
                                trust_signature_line(false, "undefined",
                                                     "(KeyID: " + short_key_id(sig.signer) + ")"));
                    continue;
                }
                const Key& s = *signer->second;
                // A signature carries its signer's owner trust only when the
                // signer's own key is fully valid.
                std::string_view trust =
                    fully_valid(s) ? owner_trust_word(s.owner_trust) : "undefined";
                bool counts = sig.check == '!' &&
                              (trust == "marginal" || trust == "complete" || trust == "ultimate");
                append_line(out, trust_signature_line(
                                     counts, trust,
                                     s.user_ids.empty() ? std::string() : s.user_ids.front().text));
            }
        }
        flush(out);
    }
}

}  // namespace

int check_keys(Session& session) {
    ListingRequest request = listing_request(session, RingCompletion::none);
    if (!readable_file(request.ring)) {
        return ring_open_error(session, request.ring,
                               "\aKeyring check error.\n\aMaintenance pass error. ",
                               exit_code::keyring_check);
    }
    bool whole_ring = request.search.empty();
    CheckedRing ring = check_ring(session, request.ring, request.search);
    if (!ring.ok) {
        std::fprintf(stderr, "%s\n", ring.error.c_str());
        session.say("\aKeyring check error.\n");
        return session.fail(exit_code::keyring_check);
    }
    NameIndex names;
    for (const auto& [id, text] : ring.names)
        names.emplace(id, &text);
    // Written a part at a time: a listing of the whole ring is never held whole.
    std::string out;
    auto flush_part = [&](bool last) {
        if (!last && out.size() < (1u << 20)) return;
        write_text(stdout, out);
        out.clear();
    };
    out += session.verbose() ? key_ring_line(request) : "\n";
    append_line(out, listing_header());
    for (const Key& key : ring.checked) {
        std::vector<const UserId*> uids = matching_user_ids(key, request.search);
        if (uids.empty()) continue;
        for (std::size_t i = 0; i < uids.size(); ++i) {
            const UserId& uid = *uids[i];
            if (i == 0) {
                append_key_head(out, key, ' ', &uid, 32);
            } else {
                append_line(out, user_id_line(uid.text));
            }
            append_checked_signatures(out, uid, names);
        }
        flush_part(false);
    }
    out += "\n";
    flush_part(true);
    flush_text(stdout);
    if (!whole_ring) return exit_code::ok;

    std::string table;
    append_trust_table(table, ring.checked, ring.trusted, [&](std::string& part) {
        if (part.size() < (1u << 20)) return;
        session.say(part);
        part.clear();
    });
    session.say(table);
    flush_text(session.console->out());
    return exit_code::ok;
}

}  // namespace pgp26
