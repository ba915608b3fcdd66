// -kv[v][c] and -kc on a PGP 2.x ring, in PGP 2.6.3's layout: keys and
// user IDs in ring order, PGP's 32-digit fingerprints, and the owner trust,
// validity and disabled mark that PGP keeps in the ring's trust packets.
// Only the certification checks of -kc (and the fingerprints) come from
// gpg1; the ring is never written.
#include "pgp2/listings.hpp"

#include <cstdio>
#include <cstdlib>

#include "cli/exit_codes.hpp"
#include "pgp2/checks.hpp"
#include "pgp2/ring_keys.hpp"
#include "pgp2/trust_bytes.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"
#include "openpgp/ring_kind.hpp"

namespace pgp26::pgp2 {

namespace {

// Writes by length, so a zero byte or a percent sign in a user ID goes out unchanged. The flush
// puts the listing out before anything the session says afterwards.
void write_out(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// An empty result means the user has already been told, with the command's own error line in
// `what`; the caller only has to choose the exit code.
std::optional<Pgp2Ring> load_or_complain(Session& session, const std::string& ring,
                                         const char* what) {
    auto loaded = load_ring(session, ring);
    if (!loaded) session.say("\n\aCould not read key from file '" + ring + "'.\n" + what);
    return loaded;
}

SignerNames names_for(const Session& session, const Pgp2Ring& ring, bool with_default_ring) {
    SignerNames names;
    add_signer_names(ring.file, names);
    // Comparing absolute paths keeps the default ring from being read twice when it is the ring
    // listed under another spelling. A default ring that cannot be read is passed over, and its
    // signers simply stay unnamed.
    if (with_default_ring && absolute_path(ring.path) != absolute_path(session.default_ring) &&
        openpgp::is_pgp2_ring(session.default_ring)) {
        if (auto other = read_ring_file(session.default_ring)) add_signer_names(*other, names);
    }
    return names;
}

std::string name_or(const SignerNames& names, std::uint64_t id, std::string_view fallback) {
    auto found = names.find(id);
    return found != names.end() ? found->second : std::string(fallback);
}

// One line for each key with its first user ID, one for each further user ID, and the signatures
// below the user ID they belong to. Signers are named from this ring alone. A missing trust packet
// counts as a zero byte.
void append_trust_table(std::string& out, const Pgp2Ring& ring) {
    SignerNames names;
    add_signer_names(ring.file, names);
    append_line(out, trust_header());
    for (const KeyBlock& block : ring.file.keys) {
        if (block.user_ids.empty()) continue;
        std::uint8_t owner = trust_value(block, block.key_trust).value_or(0);
        char mark = ' ';
        // Revocation is tested first, so a revoked key of one's own shows '#'. The '*' needs both
        // the buckstop bit and the secret key: the bit alone leaves the mark blank.
        if (is_revoked(block)) {
            mark = '#';
        } else if ((owner & trust::buckstop) != 0 && ring.secret_ids.count(block.facts.key_id)) {
            mark = '*';
        }
        for (std::size_t i = 0; i < block.user_ids.size(); ++i) {
            const UserIdEntry& uid = block.user_ids[i];
            std::uint8_t validity = trust_value(block, uid.entry.trust).value_or(0);
            std::string text = user_id_text(block, uid);
            if (i == 0) {
                append_line(out, trust_key_line(mark, short_key_id(block.facts.key_id),
                                                owner_trust_word(owner), validity_word(validity),
                                                text));
            } else {
                append_line(out, trust_user_id_line(validity_word(validity), text));
            }
            for (const Entry& sig : uid.signatures) {
                // One byte feeds two columns. With 0xc2 the path bit 0x80 is set and the low bits
                // give the signer's owner trust, here untrusted; with 0x40 the signature is
                // checked but on no trust path.
                std::uint8_t value = trust_value(block, sig.trust).value_or(0);
                std::uint64_t signer = read_signature_facts(block.packets[sig.packet]).signer;
                append_line(out, trust_signature_line(
                                     (value & trust::signature_on_path) != 0,
                                     owner_trust_word(value),
                                     name_or(names, signer,
                                             "(KeyID: " + short_key_id(signer) + ")")));
            }
        }
    }
}

}  // namespace

std::string key_lines(const Session& session, const Pgp2Ring& ring, const std::string& search,
                      bool with_signatures, bool with_fingerprints, int& matched) {
    std::unordered_map<std::uint64_t, std::string> prints;
    // Fetched once for the whole ring and looked up by key ID in the loop, and only when asked
    // for.
    if (with_fingerprints) prints = fingerprints(session, ring.path);
    SignerNames names;
    if (with_signatures) names = names_for(session, ring, true);
    std::string out;
    matched = 0;
    for (const KeyBlock& block : ring.file.keys) {
        Key key = key_of(block, ring.secret_ids);
        // These pointers lead into `key`, so they are good only as long as it lives, which is this
        // turn of the loop.
        std::vector<const UserId*> uids = matching_user_ids(key, search);
        if (uids.empty()) continue;
        // Counts keys, not user IDs: a key with three matching user IDs adds one.
        ++matched;
        // An unreadable key shows '?' even if it is disabled as well.
        char mark = !block.facts.readable ? '?' : (key.disabled ? '-' : ' ');
        for (std::size_t n = 0; n < uids.size(); ++n) {
            const UserId& uid = *uids[n];
            if (n == 0) {
                append_key_head(out, key, mark, &uid);
                auto print = prints.find(key.key_id);
                // A key without a known fingerprint is still listed, just without this line.
                if (with_fingerprints && print != prints.end()) {
                    append_line(out, fingerprint_text(print->second, 12));
                }
            } else {
                append_line(out, user_id_line(uid.text));
            }
            if (!with_signatures) continue;
            // Only signatures under the matching user IDs appear, not those of the key's other
            // user IDs.
            for (const Signature& sig : uid.signatures) {
                append_line(out, signature_line(short_key_id(sig.signer),
                                                name_or(names, sig.signer, unknown_signator)));
            }
        }
    }
    out += matching_keys_line(matched);
    return out;
}

int view_keys(Session& session, const ListingRequest& request) {
    auto ring = load_or_complain(session, request.ring, "\aKeyring view error. ");
    if (!ring) return session.fail(exit_code::keyring_view);
    int matched = 0;
    std::string out = session.verbose() ? key_ring_line(request) : "\n";
    append_line(out, listing_header());
    // This call also sets `matched`, which the exit code below depends on, so it has to come
    // first.
    out += key_lines(session, *ring, request.search, session.line.count('v') > 0,
                     session.line.has('c'), matched);
    write_out(out);
    return listing_exit_code(request.search, matched);
}

int check_keys(Session& session, const ListingRequest& request) {
    auto ring = load_or_complain(session, request.ring, "\aKeyring check error.\n");
    if (!ring) return session.fail(exit_code::keyring_check);
    // The checks are finished before any output is built, so a failure here leaves no half-printed
    // listing.
    auto checked = check_certifications(session, request.ring);
    if (!checked) {
        session.say("\aKeyring check error.\n");
        return session.fail(exit_code::keyring_check);
    }
    CheckResults& checks = *checked;
    // Names come from this ring only, unlike in key_lines: a signer found just in the default ring
    // counts as unknown here.
    SignerNames names = names_for(session, *ring, false);

    std::string out = session.verbose() ? key_ring_line(request) : "\n";
    append_line(out, listing_header());
    for (const KeyBlock& block : ring->file.keys) {
        Key key = key_of(block, ring->secret_ids);
        std::vector<const UserId*> uids = matching_user_ids(key, request.search);
        if (uids.empty()) continue;
        // Disabled keys get no '-' here, unlike in key_lines.
        char mark = block.facts.readable ? ' ' : '?';
        for (std::size_t n = 0; n < uids.size(); ++n) {
            const UserId& uid = *uids[n];
            if (n == 0) {
                append_key_head(out, key, mark, &uid, 32);
            } else {
                append_line(out, user_id_line(uid.text));
            }
            for (const Signature& sig : uid.signatures) {
                auto name = names.find(sig.signer);
                bool known = name != names.end();
                // The class is hexadecimal text, and strtol stops at the first character that is
                // not a hex digit: "10x" gives 16, and empty text gives 0.
                int sig_class = static_cast<int>(std::strtol(sig.sig_class.c_str(), nullptr, 16));
                char result = take_check_mark(
                    checks, CheckKey{key.key_id, uid.text, sig.signer, sig.date, sig_class});
                // Without the signer's key in the ring the result is replaced by '?', whatever the
                // lookup returned.
                append_checked_signature(out, known ? result : '?', sig.signer, known, sig.date,
                                         known ? std::string_view(name->second) : "");
            }
        }
    }
    out += "\n";
    write_out(out);
    // A search ends the command here without the trust table. The code is ok even when nothing
    // matched, whereas view_keys lets the number of matches decide.
    if (!request.search.empty()) return exit_code::ok;

    std::string table;
    if (!ring->secret_ring_found) {
        table += "\nCan't open secret key ring file '" + secret_ring_name(session) + "'\n";
    }
    append_trust_table(table, *ring);
    // The listing went to stdout, but the table goes through the session, so the console stream
    // needs a flush of its own.
    session.say(table);
    std::fflush(session.console->out());
    return exit_code::ok;
}

}  // namespace pgp26::pgp2
