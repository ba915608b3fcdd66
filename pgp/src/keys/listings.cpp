// The key listings, written once for both engines: -kv, -kvv, -kvc (and
// -kvvc), -kc with its trust table, and a key file given as a message.
#include "keys/listings.hpp"

#include <cstdio>

#include "cli/exit_codes.hpp"
#include "console/console.hpp"
#include "files/reading.hpp"
#include "keys/check_maintenance.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

// Flushes with each call, so a listing has left the buffer before check_keys goes on through
// session.say.
void write_out(const std::string& text) {
    write_text(stdout, text);
    flush_text(stdout);
}

// Writes to stdout itself, not through session.say. `what` is added unchanged after the open
// error, so each caller supplies its own bells and line ends.
int ring_open_error(const Session& session, const std::string& ring, const char* what, int code) {
    std::string text = "\n\aCan't open key ring file '" + ring + "'\n";
    text += what;
    write_text(stdout, text);
    return session.fail(code);
}

// The view points into `names` or at the fallback and copies neither, so both must outlive its
// use.
std::string_view name_or(const SignerNames& names, std::uint64_t id, std::string_view fallback) {
    auto found = names.find(id);
    return found != names.end() ? std::string_view(found->second) : fallback;
}

// The key and user ID lines of -kv (with the signatures of -kvv and the
// fingerprints of -kvc when asked) and the "matching keys" trailer.
std::string key_lines(const ListedKeys& listed, const ListingWish& wish, int& matched) {
    std::string out;
    // An estimate of 160 bytes a key that spares regrowth; a longer listing still grows as needed.
    out.reserve(listed.keys.size() * 160);
    matched = 0;
    for (const Key& key : listed.keys) {
        // An empty result drops the key from the listing and from the count. Only matching user
        // IDs are shown: a key with three, one of which matches, gets its head line and no further
        // user ID lines.
        std::vector<const UserId*> uids = matching_user_ids(key, wish.search);
        if (uids.empty()) continue;
        ++matched;
        // Unreadable goes before disabled, so a key that is both is marked '?'.
        char mark = !key.readable ? '?' : (key.disabled ? '-' : ' ');
        for (std::size_t i = 0; i < uids.size(); ++i) {
            const UserId& uid = *uids[i];
            // The first matching user ID shares the line with the key's own data. The fingerprint
            // belongs to the key and is therefore added once, here, ahead of the signatures on
            // that user ID.
            if (i == 0) {
                append_key_head(out, key, mark, &uid);
                if (wish.fingerprints && !key.fingerprint.empty())
                    append_line(out, fingerprint_line(key.fingerprint));
            } else {
                append_line(out, user_id_line(uid.text));
            }
            if (!wish.signatures) continue;
            for (const Signature& sig : uid.signatures) {
                append_line(out, signature_line(short_key_id(sig.signer),
                                                name_or(listed.names, sig.signer, unknown_signator)));
            }
        }
    }
    out += matching_keys_line(matched);
    return out;
}

// The trust table, handed to `flush` after each key (which may write it out
// and empty it: the table of a large ring is not held whole).
template <typename Flush>
void append_trust_table(std::string& out, const CheckedKeys& checked, Flush flush) {
    append_line(out, trust_header());
    for (std::size_t k = 0; k < checked.keys.size(); ++k) {
        // Called before a key's lines are added, so the lines of the last key are still in `out`
        // on return and the caller must write them.
        flush(out);
        const CheckedKey& key = checked.keys[k];
        // Revocation goes first: a revoked key shows '#' even when it is one's own. The '*' needs
        // both a secret key and owner trust 'u'; either one alone leaves a blank.
        char mark = ' ';
        if (key.revoked) {
            mark = '#';
        } else if (key.has_secret && key.owner_trust == 'u') {
            mark = '*';
        }
        const auto uids = checked.user_ids_of(k);
        for (std::size_t i = 0; i < uids.size(); ++i) {
            const CheckedUserId& uid = uids[i];
            if (i == 0) {
                append_line(out, trust_key_line(mark, short_key_id(key.key_id),
                                                owner_trust_word(key.owner_trust),
                                                validity_word(uid.validity), uid.text));
            } else {
                append_line(out, trust_user_id_line(validity_word(uid.validity), uid.text));
            }
            // Signatures are looked up by a user ID's position among those of all keys, not within
            // its own key. With first_user_id at 5, the key's second user ID (i = 1) is number 6.
            for (const CheckedSignature& sig :
                 checked.signatures_of(key.first_user_id + i)) {
                // A signer without a known name is shown by its short key ID instead.
                const auto name = checked.name(sig.signer);
                append_line(out, trust_signature_line(
                                     sig.on_trust_path, owner_trust_word(sig.trust),
                                     name ? std::string(*name)
                                          : "(KeyID: " + short_key_id(sig.signer) + ")"));
            }
        }
    }
}

// Written a piece at a time: a listing of the whole ring is never held whole.
constexpr std::size_t written_piece = 1u << 16;

}  // namespace

ListingRequest listing_request(const Session& session, RingCompletion completion) {
    ListingRequest request;
    const auto& plain = session.line.plain;
    // The size test has to come first: for a name under four characters, size() - 4 would wrap
    // round to a huge position and compare would throw.
    if (plain.size() == 1 && plain[0].size() >= 4 &&
        plain[0].compare(plain[0].size() - 4, 4, ".pgp") == 0) {
        request.ring = plain[0];
        // A file that exists under the typed name is taken as it is; completion is tried only for
        // a name that does not, and only when the caller allows it.
        if (completion == RingCompletion::add_pgp && !file_exists(request.ring)) {
            request.ring = ring_argument(session, 0, completion);
        }
        return request;
    }
    // An argument that stands for the whole ring leaves the search empty, which is how the
    // listings recognise that no user ID was named.
    if (!plain.empty() && !is_whole_ring(plain[0])) request.search = plain[0];
    request.ring = ring_argument(session, 1, completion);
    return request;
}

std::string key_ring_line(const ListingRequest& request) {
    std::string line = "\nKey ring: '" + request.ring + "'";
    if (!request.search.empty()) line += ", looking for user ID \"" + request.search + "\".";
    return line + "\n";
}

int view_keys(Session& session, RingEngine& engine) {
    ListingRequest request = listing_request(session, RingCompletion::add_pgp);
    if (!readable_file(request.ring)) {
        return ring_open_error(session, request.ring, "\aKeyring view error. ",
                               exit_code::keyring_view);
    }
    // The wish carries no ring. request.ring serves the readability test and the heading, while
    // the engine lists the ring it holds, so the two have to name the same file.
    ListingWish wish;
    wish.search = request.search;
    wish.signatures = session.line.count('v') > 0;
    wish.fingerprints = session.line.has('c');
    wish.names_from_default_ring = true;
    ListedKeys listed;
    if (!engine.list(wish, listed)) {
        session.say("\aKeyring view error. ");
        return session.fail(exit_code::keyring_view);
    }
    std::string out = session.verbose() ? key_ring_line(request) : "\n";
    append_line(out, listing_header());
    int matched = 0;
    out += key_lines(listed, wish, matched);
    write_out(out);
    return listing_exit_code(request.search, matched);
}

int check_keys(Session& session, RingEngine& engine) {
    // Without completion a lone argument ending in ".pgp" is kept as typed even when no such file
    // exists, and the test below then reports it under that name.
    ListingRequest request = listing_request(session, RingCompletion::none);
    if (!readable_file(request.ring)) {
        return ring_open_error(session, request.ring,
                               "\aKeyring check error.\n\aMaintenance pass error. ",
                               exit_code::keyring_check);
    }
    ListingWish wish;
    wish.search = request.search;
    CheckedKeys checked;
    if (!engine.check(wish, checked)) {
        session.say("\aKeyring check error.\n");
        return session.fail(exit_code::keyring_check);
    }
    std::string out;
    out += session.verbose() ? key_ring_line(request) : "\n";
    append_line(out, listing_header());
    for (std::size_t k = 0; k < checked.keys.size(); ++k) {
        // Tested between keys, once 65536 bytes have gathered, so a piece always ends on a whole
        // key. A key with many signatures can take a piece well past that size.
        if (out.size() >= written_piece) {
            write_text(stdout, out);
            out.clear();
        }
        const CheckedKey& key = checked.keys[k];
        const auto uids = checked.user_ids_of(k);
        for (std::size_t i = 0; i < uids.size(); ++i) {
            const CheckedUserId& uid = uids[i];
            if (i == 0) {
                append_key_head(out, key.key_id, key.bits, key.created, key.revoked,
                                key.readable ? ' ' : '?', &uid.text, 32);
            } else {
                append_line(out, user_id_line(uid.text));
            }
            for (const CheckedSignature& sig : checked.signatures_of(key.first_user_id + i)) {
                const auto name = checked.name(sig.signer);
                // Without a name for the signer the mark is '?' whatever sig.check holds, and the
                // empty name goes along with a false flag.
                append_checked_signature(out, name ? pgp_check_mark(sig.check) : '?', sig.signer,
                                         name.has_value(), sig.date, name.value_or(""));
            }
        }
    }
    out += "\n";
    // The rest of the listing goes out before the maintenance pass starts.
    write_out(out);
    // A search for one user ID ends here: the trust table and the maintenance pass belong to a
    // check of the whole ring.
    if (!request.search.empty()) return exit_code::ok;

    // A ring that holds its trust values shows them as the maintenance pass
    // leaves them, and is asked about when the pass changes any. Without
    // the secret ring (the note says so) no key is one's own: the pass is
    // not run and the ring's values are shown.
    const CheckMaintenance pass =
        checked.note.empty() ? run_check_maintenance(engine) : CheckMaintenance{};
    std::string table = checked.note;
    // `part` is `table` itself, note included. The callback says and empties it when it reaches
    // written_piece, and the remainder after the last key is said below. The pass's corrected
    // values are shown when it produced them, otherwise those read by engine.check.
    append_trust_table(table, pass.corrected ? *pass.corrected : checked, [&](std::string& part) {
        if (part.size() < written_piece) return;
        session.say(part);
        part.clear();
    });
    session.say(table);
    // The table must be out before settle_check_maintenance takes over, since its question is
    // about the values just shown.
    flush_text(session.console->out());
    if (pass.needed()) return settle_check_maintenance(session, engine, pass);
    return exit_code::ok;
}

int show_key_file(Session& session, RingEngine& engine, const std::string& key_file) {
    session.say("\nFile contains key(s).  Contents follow...");
    ListedKeys listed;
    if (!engine.list_key_file(key_file, listed)) return session.fail(exit_code::unknown_file);
    ListingWish wish;
    // The search stays empty, so the file's keys are listed without a filter, together with their
    // signatures.
    wish.signatures = true;
    int matched = 0;
    session.say("\nKey ring: '" + key_file + "'\n" + listing_header() + "\n" +
                key_lines(listed, wish, matched));
    // A batch run stops at the listing: nothing is asked and nothing is added, and the result is
    // still success. The same holds for a no to the question below.
    if (session.batch()) return exit_code::ok;
    if (!session.console->ask_yes_no(
            "\nDo you want to add this keyfile to keyring '" + session.default_ring + "' (y/N)? ",
            false)) {
        return exit_code::ok;
    }
    return add_key_file(session, engine, key_file);
}

}  // namespace pgp26
