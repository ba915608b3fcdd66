/*
 * Turns gpg's status lines into PGP's wording and counts the outcomes. One pass walks the lines in
 * order and carries two things between them: the line that called a signature good, held until
 * VALIDSIG brings the details, and the time from SIG_TIME. When the ring lacks the signer's key, a
 * named file can supply it; the check is then run again and the same pass repeats for that one key
 * ID, adding its counts to the first report.
 */
#include "messages/signatures.hpp"

#include <cstdio>
#include <ctime>

#include "bridge/colons.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

namespace {

// Leading digits count and text without any gives 0, so an unreadable time prints as 1970 and does
// not stop the report.
std::int64_t number(const std::string& text) {
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() ? value : 0;
}

// The rest of a status line from argument `from` on (a user ID).
std::string joined(const StatusLine& s, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < s.args.size(); ++i) {
        if (i > from) out.push_back(' ');
        out += s.args[i];
    }
    return out;
}

std::string user_id_of(const Key* key, const std::string& fallback) {
    if (key != nullptr && !key->user_ids.empty()) return key->user_ids.front().text;
    return fallback;
}

// Takes a 16-digit key ID or a longer fingerprint alike: 0123456789ABCDEF gives 89ABCDEF.
std::string short_id_of(const std::string& hex) {
    return hex.size() > 8 ? hex.substr(hex.size() - 8) : hex;
}

}  // namespace

// Seconds are cut off, not rounded, so a caller that wants the nearest minute adds 30 first: 90
// prints as 1970/01/01 00:01, 90 + 30 as 00:02.
std::string format_minute(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min);
    return text;
}

namespace {

// The status lines' key ID (the first field) is `only`'s, or only is 0.
bool concerns(const StatusLine& s, std::uint64_t only) {
    return only == 0 || (!s.args.empty() && parse_key_id(s.args[0]) == only);
}

// A ring of the one key a named file gave, for the signer's name and size.
MessageRing ring_of(const Key& key) {
    MessageRing ring;
    ring.ok = true;
    ring.keys = {key};
    // Index 0 is the single entry of keys. The subkey IDs lead there too, as a signature may name
    // the subkey that made it.
    ring.by_id.emplace(key.key_id, 0);
    for (std::uint64_t sub : key.subkeys)
        ring.by_id.emplace(sub, 0);
    return ring;
}

// Declared ahead because report and checked_with_named_key call each other. The recursion ends
// after one step, since the second call gets no key_files.
SignatureReport report(Session& session, const MessageRing& ring, const GpgResult& result,
                       const SignerKeyFiles* key_files, std::uint64_t only);

// The signer's key asked for in a file; true when the signature was then
// checked with it (and reported).
bool checked_with_named_key(Session& session, const SignerKeyFiles* key_files,
                            std::uint64_t id, const std::string& short_id,
                            SignatureReport& total) {
    if (key_files == nullptr || key_files->files == nullptr) return false;
    const Key* key = key_files->files->ask(
        [&](const MessageRing& file) { return key_by_id(file, id); },
        [&](const std::string& file) {
            return "\n\aKey matching expected Key ID " + short_id + " not found in file '" +
                   file + "'.\n";
        });
    if (key == nullptr) return false;
    SignatureReport again = report(session, ring_of(*key), key_files->check_again(), nullptr, id);
    total.good += again.good;
    total.bad += again.bad;
    total.unreadable += again.unreadable;
    // A second run that still lacks the key leaves these three at 0; false then lets the caller
    // print its warning and count the key as missing, once.
    return again.good + again.bad + again.unreadable > 0;
}

// `only`: the report of one signer's signature again (no "File has
// signature" line), the others skipped.
SignatureReport report(Session& session, const MessageRing& ring, const GpgResult& result,
                       const SignerKeyFiles* key_files, std::uint64_t only) {
    SignatureReport report;
    const StatusLine* pending = nullptr;  // GOODSIG and its kin, waiting for VALIDSIG
    std::string made;                     // SIG_TIME: gpg1 gave the time of this one
    for (const StatusLine& s : result.status) {
        if (s.keyword == "SIG_TIME") {
            made = s.args.empty() ? std::string() : s.args.front();
        } else if (s.keyword == "NEWSIG") {
            // The second pass meets the NEWSIG lines again; they were counted and announced in the
            // first.
            if (only != 0) continue;
            ++report.signatures;
            pending = nullptr;
            made.clear();
            session.say("\nFile has signature.  Public key is required to check signature.\n.");
        } else if (s.keyword == "GOODSIG" || s.keyword == "EXPSIG" || s.keyword == "EXPKEYSIG" ||
                   s.keyword == "REVKEYSIG") {
            // Another signer's line clears pending, so the VALIDSIG that follows it is passed over
            // too.
            pending = concerns(s, only) ? &s : nullptr;
        } else if (s.keyword == "VALIDSIG" && pending != nullptr && s.args.size() >= 3) {
            // The last VALIDSIG field is the primary key's fingerprint, so a signature made by a
            // subkey still finds its owner. The first field is the fingerprint of the key that
            // signed, used for the ID when the ring has no match.
            const Key* key = key_by_fingerprint(ring, s.args.back());
            std::string uid = user_id_of(key, joined(*pending, 1));
            std::string bits = key != nullptr ? std::to_string(key->bits) : "?";
            std::string id = key != nullptr ? short_key_id(key->key_id) : short_id_of(s.args[0]);
            // PGP rounds the signature time to the nearest minute.
            session.say("\nGood signature from user \"" + uid + "\".\nSignature made " +
                        format_minute(number(s.args[2]) + 30) + " GMT using " + bits +
                        "-bit key, key ID " + id + "\n");
            ++report.good;
            if (pending->keyword == "REVKEYSIG" || (key != nullptr && key->revoked)) {
                session.say(
                    "\a\nWARNING:  This key has been revoked by its owner,\npossibly signifying "
                    "that the secret key may have been compromised.\nThis could mean that this "
                    "signature is a forgery.\n");
            } else if (key != nullptr && !key->user_ids.empty()) {
                // Ultimate validity of the key itself ('u') outranks that of its first user ID,
                // the one printed above.
                char validity = key->validity == 'u' ? 'u' : key->user_ids.front().validity;
                session.say(validity_warning(validity, uid));
            }
            pending = nullptr;
        } else if (s.keyword == "BADSIG" && concerns(s, only)) {
            const Key* key = s.args.empty() ? nullptr : key_by_id(ring, parse_key_id(s.args[0]));
            std::string uid = user_id_of(key, joined(s, 1));
            session.say(
                "\a\nWARNING: Bad signature, doesn't match file contents!\a\n\nBad "
                "signature from user \"" +
                uid + "\".\n");
            // A bad signature gets no VALIDSIG to supply the time, so this line needs an earlier
            // SIG_TIME, and a known key for the size and ID.
            if (!made.empty() && key != nullptr) {
                session.say("Signature made " + format_minute(number(made) + 30) + " GMT using " +
                            std::to_string(key->bits) + "-bit key, key ID " +
                            short_key_id(key->key_id) + "\n");
            }
            ++report.bad;
        } else if (s.keyword == "ERRSIG" && s.args.size() >= 6 && concerns(s, only)) {
            // Reason code 9 is gpg's missing public key.
            if (s.args[5] == "9") {
                if (only != 0) {
                    ++report.missing_key;
                    continue;
                }
                session.say("\n\aKey matching expected Key ID " + short_id_of(s.args[0]) +
                            " not found in file '" + ring.path + "'.\n");
                // On success the outcome is already added to this report, so missing_key must not
                // be raised as well.
                if (checked_with_named_key(session, key_files, parse_key_id(s.args[0]),
                                           short_id_of(s.args[0]), report))
                    continue;
                session.say(
                    "\nWARNING: Can't find the right public key-- can't check "
                    "signature integrity.\n");
                ++report.missing_key;
            } else {
                session.say("\n\aError: the signature of key ID " + short_id_of(s.args[0]) +
                            " could not be checked (unsupported or malformed).\n");
                ++report.unreadable;
            }
        }
    }
    return report;
}

}  // namespace

SignatureReport report_signatures(Session& session, const MessageRing& ring,
                                  const GpgResult& result, const SignerKeyFiles* key_files) {
    return report(session, ring, result, key_files, 0);
}

}  // namespace pgp26
