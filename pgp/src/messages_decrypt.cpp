// pgp FILE: decryption and signature checks, with -d, -p, -b, -m and
// eyes-only messages; key files are listed and offered for adding.
#include <unistd.h>

#include <cstdio>

#include "commands.hpp"
#include "exit_codes.hpp"
#include "key_command.hpp"
#include "keyring.hpp"
#include "listing_format.hpp"
#include "messages.hpp"
#include "messages_common.hpp"
#include "openpgp_packets.hpp"
#include "output_names.hpp"
#include "pager.hpp"
#include "passphrase.hpp"

namespace pgp26 {

namespace {

// Undoes percent escapes, so "my%20file" becomes "my file". A '%' with fewer than two characters
// after it is copied as it is.
std::string percent_decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(
                static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::uint64_t hex64(const std::string& text) {
    return std::strtoull(text.c_str(), nullptr, 16);
}

// PGP's report of the signature gpg checked. Returns true for a good one.
bool report_signature(Session& session, const GpgResult& result, const std::vector<Key>& keys) {
    const StatusLine* good = result.find("GOODSIG");
    const StatusLine* bad = result.find("BADSIG");
    const StatusLine* err = result.find("ERRSIG");
    // With none of the three lines gpg saw no signature to judge, so nothing is printed and the
    // caller gets false, the same answer as for a signature that failed.
    if (good == nullptr && bad == nullptr && err == nullptr) return false;
    session.say("\nFile has signature.  Public key is required to check signature.\n.");
    const StatusLine* which = good != nullptr ? good : bad != nullptr ? bad : err;
    // Each of these status lines begins with the signing key's ID in hex. It may be a subkey's,
    // which owner_of traces back to the primary key.
    std::uint64_t id = which->args.empty() ? 0 : hex64(which->args[0]);
    const Key* signer = owner_of(keys, id);
    if (good == nullptr && bad == nullptr) {
        session.say("\n\aKey matching expected Key ID " + short_key_id(id) +
                    " not found in file '" + session.default_ring + "'.\n");
        session.say(
            "\nWARNING: Can't find the right public key-- can't check signature "
            "integrity.\n");
        return false;
    }
    const UserId* uid = signer != nullptr ? primary_user_id(*signer) : nullptr;
    std::string name = uid != nullptr ? uid->text : std::string();
    std::string made;
    // The third VALIDSIG argument is the signing time in seconds since 1970. Without that line,
    // made stays empty and the report leaves out the "Signature made" sentence.
    if (const StatusLine* valid = result.find("VALIDSIG");
        valid != nullptr && valid->args.size() > 2) {
        made = "Signature made " + format_time(std::strtoll(valid->args[2].c_str(), nullptr, 10)) +
               " using " + std::to_string(signer != nullptr ? signer->bits : 0) +
               "-bit key, key ID " + short_key_id(signer != nullptr ? signer->key_id : id) + "\n";
    }
    if (good != nullptr) {
        session.say("\nGood signature from user \"" + name + "\".\n" + made);
        // Revocation and validity are known only for a key on the ring. They add a warning but do
        // not change the result: the signature still counts as good.
        if (signer != nullptr) {
            if (signer->revoked) {
                session.say(
                    "\a\nWARNING:  This key has been revoked by its owner,\n"
                    "possibly indicating that the secret key was compromised.\n");
            } else {
                session.say(validity_warning(*signer, name));
            }
        }
        return true;
    }
    session.say(
        "\a\nWARNING: Bad signature, doesn't match file contents!\a\n\nBad signature from "
        "user \"" +
        name + "\".\n" + made);
    return false;
}

// A name from the message itself may only name a file in the current directory.
std::optional<std::string> safe_original_name(const std::string& stored) {
    // Only the part after the last slash is kept, so "../../notes/a.txt" becomes "a.txt". A name
    // ending in a slash leaves nothing and is refused below.
    std::string base =
        stored.substr(stored.rfind('/') == std::string::npos ? 0 : stored.rfind('/') + 1);
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    // Control characters are refused because the name is later printed on the terminal as well as
    // used for the file.
    for (char c : base) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return std::nullopt;
    }
    return base;
}

int list_key_file(Session& session, const std::string& input) {
    session.say("\nFile contains key(s).  Contents follow...");
    GpgHome home = session.gpg_for(session.default_ring);
    GpgCall show;
    // The colon listing is parsed from gpg's standard output, and no status lines are needed for
    // it.
    show.status = false;
    // --show-keys lists the keys in the file without importing them, so the user's ring is
    // unchanged unless the question at the end is answered with yes.
    show.args = {"--with-colons", "--fixed-list-mode", "--with-sig-list", "--show-keys",
                 absolute_path(input)};
    GpgResult result = run_gpg(home, show);
    std::vector<Key> keys = parse_colon_listing(result.out);
    std::string out = "\nKey ring: '" + input + "'\n" + listing_header() + "\n";
    for (const Key& k : keys) {
        for (std::size_t i = 0; i < k.user_ids.size(); ++i) {
            // The first user ID shares its line with the key's size, ID and date; further ones get
            // lines of their own, each followed by its signatures.
            const UserId& uid = k.user_ids[i];
            out +=
                (i == 0 ? key_line("pub", ' ', k.bits, short_key_id(k.key_id), k.created, uid.text)
                        : user_id_line(uid.text)) +
                "\n";
            for (const Signature& sig : uid.signatures) {
                // Signers are looked up among the keys of this file only. A signature by a key
                // that is merely on the user's own ring is therefore shown with unknown_signator.
                const Key* signer = nullptr;
                for (const Key& other : keys) {
                    if (other.key_id == sig.signer) signer = &other;
                }
                out += signature_line(short_key_id(sig.signer),
                                      signer != nullptr && !signer->user_ids.empty()
                                          ? std::string_view(signer->user_ids.front().text)
                                          : unknown_signator) +
                       "\n";
            }
        }
    }
    out += keys.size() == 1 ? "1 matching key found.\n"
                            : std::to_string(keys.size()) + " matching keys found.\n";
    session.say(out);
    // Batch mode ends after the listing: it neither asks nor adds anything.
    if (session.batch()) return exit_code::ok;
    if (session.console->ask_yes_no(
            "\nDo you want to add this keyfile to keyring '" + session.default_ring + "' (y/N)? ",
            false)) {
        return add_key_file(session, input, session.default_ring);
    }
    return exit_code::ok;
}

// Checks a signature that was stored apart from its text. The text is looked for under the input's
// name without its extension, and the user is asked when that finds nothing.
int check_detached(Session& session, const std::string& input, const std::vector<Key>& keys) {
    std::string text = replace_extension(input, "");
    session.say("\nFile '" + input + "' has signature, but with no text.");
    // The comparison covers an input without an extension, where the derived name is the signature
    // file itself and must not be taken for the signed text.
    if (text != input && file_exists(text)) {
        session.say("\nText is assumed to be in file '" + text + "'.\n");
    } else {
        text =
            session.console->ask("\nPlease enter filename of material that signature applies to: ");
        if (text.empty() || !file_exists(text)) {
            session.say("\n\aFile '" + text + "' does not exist.\n");
            return session.fail(exit_code::file_not_found);
        }
    }
    GpgHome home = session.gpg_for(session.default_ring);
    GpgCall verify;
    // gpg expects the signature first and the signed file second; the "--" ends the options.
    verify.args = {"--verify", "--", absolute_path(input), absolute_path(text)};
    GpgResult result = run_gpg(home, verify);
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home, result).c_str());
        return session.fail(exit_code::signature_check);
    }
    bool good = report_signature(session, result, keys);
    session.say("\nSignature and text are separate.  No output file produced. \n");
    // Interactively the printed report tells the result and the exit code is ok; in batch mode a
    // signature that is not good is told by alternate_success.
    return session.batch() && !good ? exit_code::alternate_success : exit_code::ok;
}

}  // namespace

// Finds and classifies the input, then sends key files and detached signatures to their own
// functions. Anything else goes through gpg with the plaintext held in result.out, so decryption
// failures and the signature report are dealt with before any output file is written. After that
// come the eyes-only display, -m, the choice of output name, the text itself and last the -b
// signature file. Needs at least one plain argument on the command line.
int decrypt_or_check(Session& session) {
    const CommandLine& line = session.line;
    std::string input = line.plain[0];
    if (!file_exists(input)) {
        // The name as given wins; otherwise the first extension that exists is taken, so "letter"
        // opens letter.asc even if letter.pgp is there too.
        for (const char* ext : {".asc", ".pgp", ".sig"}) {
            if (file_exists(input + ext)) {
                input += ext;
                break;
            }
        }
    }
    if (!file_exists(input)) {
        session.say("\n\aFile '" + input + "' does not exist.\n");
        return session.fail(exit_code::file_not_found);
    }
    auto data = read_whole_file(input);
    MessageInfo info = data ? inspect_message(*data) : MessageInfo{};
    if (info.kind == MessageKind::not_pgp) {
        session.say("\a\nError: '" + input + "' is not a ciphertext, signature, or key file.\n");
        return session.fail(exit_code::unknown_file);
    }
    if (info.kind == MessageKind::keys) return list_key_file(session, input);

    const std::string& ring = session.default_ring;
    GpgHome home = session.gpg_for(ring);
    RingListing keys;
    // Without a ring file the listing stays empty, and the reports below can give key IDs but no
    // names.
    if (file_exists(ring)) keys = list_ring(session, ring, Listing::trust);
    if (info.kind == MessageKind::detached_signature)
        return check_detached(session, input, keys.keys);

    GpgCall call;
    call.args = {"--no-tty"};
    // The exit code for a gpg failure follows the kind of message; the branches for encrypted
    // input replace this value.
    int failure_code = exit_code::signature_check;
    if (info.kind == MessageKind::public_key_encrypted) {
        failure_code = exit_code::public_key_decryption;
        session.say("\nFile is encrypted.  Secret key is required to read it. ");
        const Key* mine = nullptr;
        // Recipients are usually encryption subkeys, so owner_of maps each to its primary key. The
        // first one with a secret key on the ring is used.
        for (std::uint64_t id : info.recipients) {
            const Key* k = owner_of(keys.keys, id);
            if (k != nullptr && k->has_secret && mine == nullptr) mine = k;
        }
        // Ends before any pass phrase is asked for, naming each recipient by user ID where the
        // ring has one and by key ID otherwise.
        if (mine == nullptr) {
            std::string who = "\nThis message can only be read by:\n";
            for (std::uint64_t id : info.recipients) {
                const Key* k = owner_of(keys.keys, id);
                const UserId* uid = k != nullptr ? primary_user_id(*k) : nullptr;
                who += uid != nullptr ? "  " + uid->text + "\n"
                                      : "  keyID: " + short_key_id(id) + "\n";
            }
            session.say(who + "\n\aYou do not have the secret key needed to decrypt this file.\n");
            return session.fail(exit_code::public_key_decryption);
        }
        session.say(show_key_block(*mine));
        Unlock unlock = unlock_secret_key(session, home, *mine, true, false);
        if (!unlock.ok) return session.fail(exit_code::public_key_decryption);
        session.say("Just a moment......");
        call.passphrase = unlock.passphrase;
    }
    // --unwrap takes off the encryption but keeps the signature, so gpg returns a signed message
    // instead of the bare text.
    if (line.has('d')) {
        call.args.push_back("--unwrap");
    }
    // "--output -" brings the plaintext back in result.out. The input must stay last, after "--".
    call.args.insert(call.args.end(), {"--output", "-", "--decrypt", "--", absolute_path(input)});

    GpgResult result;
    if (info.kind == MessageKind::conventionally_encrypted) {
        failure_code = exit_code::conventional_decryption;
        session.say("\nFile is conventionally encrypted.  ");
        // Put at the front because options have to come before the command and its file. It keeps
        // gpg's cache of symmetric pass phrases out of the test, so each attempt is judged by its
        // own phrase.
        call.args.insert(call.args.begin(), "--no-symkey-cache");
        std::size_t advance = 0;
        bool good = false;
        // There are two attempts in all, whatever the source. Phrases held by the session are used
        // first: with one wrong phrase there, attempt 0 uses it and attempt 1 asks at the console.
        for (int attempt = 0; attempt < 2 && !good; ++attempt) {
            std::optional<std::string> phrase;
            if (advance < session.passphrases.size()) {
                phrase = session.passphrases[advance++];
            } else {
                if (attempt == 0) session.say("\nYou need a pass phrase to decrypt this file. ");
                // Batch mode cannot prompt, so running out of stored phrases ends the loop and
                // counts as a failure.
                if (session.batch()) break;
                phrase = session.console->read_secret("\nEnter pass phrase: ");
            }
            if (!phrase) break;
            call.passphrase = *phrase;
            result = run_gpg(home, call);
            // DECRYPTION_OKAY is enough even if gpg exits with an error, since a signature problem
            // inside the message can cause that although the pass phrase was right.
            good =
                result.has("DECRYPTION_OKAY") || (result.ok() && !result.has("DECRYPTION_FAILED"));
            if (!good) session.say("\n\aError:  Bad pass phrase.\n");
        }
        if (!good) return session.fail(exit_code::conventional_decryption);
        session.say("Just a moment....Pass phrase appears good. ");
    } else {
        // Cached phrases are dropped before the run so that the one in the call is what counts,
        // and again afterwards so that it does not stay behind.
        if (call.passphrase) forget_cached_passphrases(home);
        result = run_gpg(home, call);
        if (call.passphrase) forget_cached_passphrases(home);
    }
    if (!result.started) {
        std::fprintf(stderr, "%s\n", gpg_start_failure(home, result).c_str());
        return session.fail(failure_code);
    }
    // A non-zero exit alone is not a failed decryption: with a bad or uncheckable signature gpg
    // still delivers the text, and the report below tells the user about it.
    if (result.has("DECRYPTION_FAILED") || result.has("NODATA") ||
        (result.exit_code != 0 && !result.has("BADSIG") && !result.has("ERRSIG") &&
         !result.has("GOODSIG"))) {
        std::fputs(result.err.c_str(), stderr);
        session.say("\n\aError: decryption failed.\n");
        return session.fail(failure_code);
    }

    // Stays false with -d, where no signature is checked, so such a run in batch mode ends with
    // alternate_success.
    bool good = false;
    if (line.has('d')) {
        if (info.kind != MessageKind::signed_message && info.kind != MessageKind::clear_signed)
            session.say("\nThis file has a signature, which will be left in place.\n");
    } else {
        good = report_signature(session, result, keys.keys);
    }
    std::string stored_name;
    // The third PLAINTEXT argument is the file name stored by the sender, percent-escaped. When it
    // is absent, stored_name stays empty.
    if (const StatusLine* plain = result.find("PLAINTEXT");
        plain != nullptr && plain->args.size() > 2)
        stored_name = percent_decoded(plain->args[2]);

    bool quiet_output = line.has('f') || session.batch();
    if (stored_name == "_CONSOLE" && !line.has('d')) {
        // For your eyes only: shown, never saved.
        bool show = !quiet_output && isatty(1) != 0 &&
                    session.console->ask_yes_no(
                        "\n\nThis message is marked \"For your eyes only\".  "
                        "Display now (Y/n)? ",
                        true);
        if (show) {
            session.say("\n\nPlaintext message follows...\n------------------------------\n");
            show_plaintext(session, result.out);
            session.console->ask("\nPress ENTER to continue...");
            session.say("\x1b[0;0H\x1b[J");
        }
        // Leaves before an output name is chosen, so -o, -p, -m and -b have no effect on an
        // eyes-only message.
        return session.batch() && !good ? exit_code::alternate_success : exit_code::ok;
    }
    std::string default_name = replace_extension(input, "");
    // An input without an extension would otherwise name itself as output: "report" becomes
    // "report.out".
    if (default_name == input) default_name = input + ".out";
    if (line.has('m')) {
        session.say("\n\nPlaintext message follows...\n------------------------------\n");
        show_plaintext(session, result.out);
        // Answering no ends the command here, so the signature file of -b is not written either.
        if (!session.console->ask_yes_no("Save this file permanently (y/N)? ", false))
            return session.batch() && !good ? exit_code::alternate_success : exit_code::ok;
        std::string base = stored_name.empty() ? default_name : stored_name;
        std::string name = session.console->ask("Enter filename to save file as: [" + base + "]: ");
        default_name = name.empty() ? base : name;
    }

    bool to_stdout = line.output && *line.output == "-";
    std::string output = line.output ? *line.output : default_name;
    // An explicit -o takes precedence over the stored name that -p asks for.
    if (line.has('p') && !line.output) {
        // An unusable stored name is an error, not a reason to fall back on the default name,
        // because -p asked for the original one.
        auto safe = safe_original_name(stored_name);
        if (!safe) {
            session.say(
                "\n\aThe original file name stored in the message cannot be used.\n"
                "Give an output file name with -o.\n");
            return session.fail(exit_code::unknown_file);
        }
        output = *safe;
    }
    std::string plaintext = result.out;
    std::string signatures;
    // A normal decryption leaves the signature packets out of result.out, so -b collects them
    // separately: from the armor block of a clear-signed text, from the signed message itself, or
    // from a second gpg run for an encrypted one.
    if (line.has('b')) {
        std::optional<std::string> inner;
        if (info.kind == MessageKind::clear_signed) {
            inner = dearmor(*data, "SIGNATURE");
        } else if (info.kind == MessageKind::signed_message) {
            // An armored message is decoded to its binary packets first; a binary one is used as
            // read.
            inner = data->find("-----BEGIN PGP ") != std::string::npos ? dearmor(*data) : *data;
        } else {
            // Copying the call keeps its pass phrase, so the user is not asked again for this run.
            GpgCall unwrap = call;
            unwrap.args = {"--no-tty",  "--unwrap", "--output",          "-",
                           "--decrypt", "--",       absolute_path(input)};
            if (unwrap.passphrase) forget_cached_passphrases(home);
            GpgResult u = run_gpg(home, unwrap);
            if (unwrap.passphrase) forget_cached_passphrases(home);
            // If this run fails, signatures stays empty and the block that writes the .sig file is
            // skipped.
            if (u.ok()) inner = u.out;
        }
        // The clear-signed block is already the separate signature; the other forms also carry the
        // literal data and have to be split.
        if (inner && info.kind == MessageKind::clear_signed) {
            signatures = *inner;
        } else if (inner) {
            if (auto split = split_signed_message(*inner)) signatures = split->signatures;
        }
    }
    if (to_stdout) {
        std::fwrite(plaintext.data(), 1, plaintext.size(), stdout);
    } else {
        if (file_exists(output)) {
            // An empty answer means that no name was settled on, and nothing is written.
            output = confirm_output_name(session, output, "", false);
            if (output.empty()) return session.fail(exit_code::unknown_file);
        }
        if (!write_file(output, plaintext)) {
            session.say("\n\aCan't create output file '" + output + "'\n");
            return session.fail(exit_code::unknown_file);
        }
        session.say("\nPlaintext filename: " + output + "\n");
        // The offer is made only when the .pgp name is free, so the rename does not replace a file
        // seen there.
        if (line.has('d') && !file_exists(output + ".pgp") &&
            session.console->ask_yes_no("\n\aOutput file '" + output +
                                            "' may contain more ciphertext or signature.\n"
                                            "Should '" +
                                            output + "' be renamed to '" + output + ".pgp' (Y/n)? ",
                                        true)) {
            std::rename(output.c_str(), (output + ".pgp").c_str());
        }
    }
    if (line.has('b') && !signatures.empty()) {
        // The signature is named after the text it belongs to, or after the input when the text
        // goes to stdout: letter.txt gives letter.sig.
        std::string sig_name = replace_extension(to_stdout ? input : output, "") + ".sig";
        if (to_stdout) sig_name = replace_extension(input, "") + ".sig";
        session.say("\nWriting signature certificate to '" + sig_name + "'\n");
        // An existing signature file is replaced only with the force setting or a yes. Declining
        // is no error: the plaintext stays written and the exit code is unaffected.
        bool write =
            !file_exists(sig_name) || session.settings.force ||
            session.console->ask_yes_no(
                "\n\aSignature file '" + sig_name + "' already exists.  Overwrite (y/N)? ", false);
        if (write && !write_file(sig_name, signatures)) {
            session.say("\n\aCan't create output file '" + sig_name + "'\n");
            return session.fail(exit_code::unknown_file);
        }
    }
    return session.batch() && !good ? exit_code::alternate_success : exit_code::ok;
}

}  // namespace pgp26
