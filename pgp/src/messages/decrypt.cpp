// "pgp file": decryption and signature checks, with -d (keep the
// signature), -p (the sender's file name), -b (signature into a .sig file),
// -m (show on screen) and eyes-only messages.
#include <unistd.h>

#include <cstdio>

#include "bridge/colons.hpp"
#include "bridge/failure_words.hpp"
#include "cli/exit_codes.hpp"
#include "engine/message_ring.hpp"
#include "files/names.hpp"
#include "files/output.hpp"
#include "files/overwrite.hpp"
#include "files/reading.hpp"
#include "keys/commands.hpp"
#include "messages/key_files.hpp"
#include "messages/messages.hpp"
#include "messages/packets.hpp"
#include "messages/show.hpp"
#include "messages/signatures.hpp"
#include "openpgp/armor.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/key_listing.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

namespace {

// The number of bytes read to tell what kind of message a file holds. A head shorter than this is
// the whole file, which armored_input_is_damaged uses to avoid reading it twice.
constexpr std::size_t head_size = 65536;
// A literal data packet that carries this file name marks the message as eyes-only. The name is
// compared before any output name is settled, so it never becomes a file name.
constexpr std::string_view eyes_only_name = "_CONSOLE";

// What the command line asks for, filled in once by decrypt_or_check and then passed on unchanged.
// The options can be given together; plan_decryption and finish_decryption decide which of them
// wins.
struct Request {
    std::string input;
    MessageKind kind = MessageKind::unknown;
    bool keep_signature = false;   // -d
    bool original_name = false;    // -p
    bool split_signature = false;  // -b
    bool show_only = false;        // -m
    // True when -o names "-". A temporary file is used all the same when -m, -d or -b needs the
    // result in a file to work on.
    bool to_stdout = false;        // -o -
};

std::string read_head(const std::string& path) {
    return read_file_head(path, head_size);
}

// Turns %XX escapes back into bytes, with hex digits in either case: "a%20b" becomes "a b". An
// escape that is not valid is kept as it stands, so "50%zz" comes out unchanged.
std::string percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. In "x%4" the percent sign is at index 1 and 1 + 2
        // is not below the size 3, so it is copied as a plain character.
        if (text[i] == '%' && i + 2 < text.size()) {
            int value = 0;
            bool ok = true;
            for (std::size_t k = 1; k <= 2; ++k) {
                char c = text[i + k];
                int digit = (c >= '0' && c <= '9')   ? c - '0'
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                     : -1;
                // A bad digit leaves a meaningless number in value. The ok flag keeps it from
                // being used, and the percent sign is then copied literally.
                if (digit < 0) ok = false;
                value = value * 16 + digit;
            }
            if (ok) {
                out.push_back(static_cast<char>(value));
                // Skips the two digits; the loop's own step passes the percent sign.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The sender's file name from gpg's PLAINTEXT status line.
std::optional<std::string> literal_name(const GpgResult& result) {
    const StatusLine* plaintext = result.find("PLAINTEXT");
    if (plaintext == nullptr) return std::nullopt;
    // A status line without a name field gives an empty name, which differs from std::nullopt,
    // where gpg reported no plaintext at all. finish_decryption treats the two alike.
    if (plaintext->args.size() < 3) return std::string();
    return percent_decoded(plaintext->args[2]);
}

// Where the plaintext goes when no question changes it.
std::string planned_output(const Session& session, const Request& request) {
    // A name given with -o comes before everything else, the sender's name under -p included.
    if (session.line.output) return *session.line.output;
    return drop_pgp_extension(request.input);
}

// The name under which a decrypted file is kept, the overwrite question
// asked. std::nullopt: not kept.
// PGP names the plaintext file before it asks about one that is there
// already ("Plaintext filename: NAME", then "Output file 'NAME' already
// exists."): *announced says whether the name was said here.
std::optional<std::string> settle_output_name(Session& session, const Request& request,
                                              const std::string& sender_name,
                                              bool* announced = nullptr) {
    // Starts from the planned name, so a refused sender's name still leaves a usable one to fall
    // back on.
    std::string name = planned_output(session, request);
    if (request.original_name && !session.line.output) {
        std::string refusal;
        auto original = original_file_name(sender_name, refusal);
        if (original) {
            name = *original;
        } else {
            session.say("\n\aThe original file name " + refusal + "; the plaintext goes to '" +
                        name + "' instead.\n");
        }
    }
    if (announced != nullptr && session.settings.verbose < 2 && !session.settings.force &&
        !session.batch() && name != "-" && file_exists(name)) {
        // Said early only when the overwrite question can follow: the file exists, and neither
        // force nor batch mode settles the matter. Callers look at the flag afterwards so that the
        // name is not said a second time.
        session.say("\nPlaintext filename: " + name + "\n");
        *announced = true;
    }
    // A std::nullopt from here means that nothing may be written. The caller then removes its
    // temporary file, if it has one, and fails.
    return confirm_output_name(session, name);
}

// The eyes-only dialogue: shown if the user wants it, never saved.
int eyes_only(Session& session, const std::string& temporary) {
    // With -f or in batch mode no question is put and the text is not shown. The result is still
    // exit code 0.
    bool filter = session.line.has('f');
    bool show = false;
    if (!session.batch() && !filter) {
        std::string question =
            "\n\nThis message is marked \"For your eyes only\".  Display now (Y/n)? ";
        // When standard output is not a terminal the question is printed but no answer is read,
        // and show stays false, so the text does not end up in a redirected file.
        if (isatty(1) == 0) {
            session.say(question + "\n");
        } else {
            show = session.console->ask_yes_no(question, true);
        }
    }
    if (show) {
        show_plaintext(session, temporary, true);
        clear_screen(session);
    }
    // Reached whether the text was shown or not, so the temporary plaintext does not outlive the
    // dialogue.
    discard_output(temporary, true);
    return exit_code::ok;
}

// -m: shown, then kept only if the user says so.
int show_then_offer(Session& session, const Request& request, const std::string& temporary,
                    const std::string& sender_name) {
    // A file that is not text is not shown, but the offer to save it still follows.
    if (is_text_file(temporary)) {
        show_plaintext(session, temporary);
    } else {
        session.say("\n\aThe plaintext is not a text file, so it is not shown.\n");
    }
    if (!session.console->ask_yes_no("\nSave this file permanently (y/N)? ", false)) {
        // Declining to save is a normal end of -m, not a failure, so the plaintext is removed and
        // the code is ok.
        discard_output(temporary, true);
        return exit_code::ok;
    }
    std::string refusal;
    auto original = original_file_name(sender_name, refusal);
    // The sender's name is suggested even without -p, as the user can still change it here. If
    // that name is refused, the planned output name is suggested and the reason is not told.
    std::string suggestion = original ? *original : planned_output(session, request);
    std::string answer =
        session.console->ask("Enter filename to save file as: [" + suggestion + "]: ");
    if (answer.empty()) answer = suggestion;
    // The name typed here goes through the same confirmation as other output names. The commit is
    // tried only with a confirmed name, and on either failure the temporary file is removed.
    auto name = confirm_output_name(session, answer);
    if (!name || !commit_output(temporary, *name)) {
        discard_output(temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    session.say("\nPlaintext filename: " + *name + "\n");
    return exit_code::ok;
}

// -d: the output still holds signature packets; PGP offers a .pgp name.
std::string offer_pgp_name(Session& session, const std::string& name) {
    std::string renamed = name + ".pgp";
    session.say("\n\aOutput file '" + name + "' may contain more ciphertext or signature.\n");
    // A file that already has the .pgp name is left alone: the rename is not offered, since
    // rename() would replace it without asking.
    if (file_exists(renamed)) return name;
    if (!session.console->ask_yes_no(
            "\nShould '" + name + "' be renamed to '" + renamed + "' (Y/n)? ", true)) {
        return name;
    }
    // A failed rename is not an error, as the output is already in place under its first name. The
    // name returned is the one the file really has.
    if (std::rename(name.c_str(), renamed.c_str()) != 0) return name;
    return renamed;
}

// The outcome of one decryption. When unlocked is false, failure holds the exit code and the user
// has already been told why; decryption_outcome then does not look at result.
struct Decryption {
    GpgResult result;
    bool unlocked = true;
    int failure = exit_code::ok;  // PGP's code when the decryption itself failed
};

// Takes the recipients from gpg's ENC_TO status lines, in their order. One that has a key with a
// user ID in the ring is shown by its first user ID, any other by its key ID.
void list_readers(Session& session, const MessageRing& ring, const GpgResult& result) {
    session.say("\nThis message can only be read by:\n");
    for (const StatusLine& s : result.status) {
        if (s.keyword != "ENC_TO" || s.args.empty()) continue;
        const Key* key = key_by_id(ring, parse_key_id(s.args[0]), false);
        if (key != nullptr && !key->user_ids.empty()) {
            session.say("  " + key->user_ids.front().text + "\n");
        } else {
            // Shortens a long key ID to its last eight digits: 0123456789ABCDEF has 16, so the
            // part from index 8, 89ABCDEF, is shown.
            std::string id =
                s.args[0].size() > 8 ? s.args[0].substr(s.args[0].size() - 8) : s.args[0];
            session.say("  keyID: " + id + "\n");
        }
    }
}

// The secret key gpg tried: the first recipient it did not report missing.
const Key* our_recipient_key(const MessageRing& ring, const GpgResult& result) {
    for (const StatusLine& s : result.status) {
        if (s.keyword != "ENC_TO" || s.args.empty()) continue;
        // A recipient counts as missing when a NO_SECKEY line anywhere in the output carries the
        // same key ID, so the whole status list is searched for each recipient.
        bool missing = false;
        for (const StatusLine& t : result.status) {
            if (t.keyword == "NO_SECKEY" && !t.args.empty() && t.args[0] == s.args[0])
                missing = true;
        }
        // The search stops at the first recipient not reported missing, even if the ring has no
        // entry for it. A null result can therefore mean either case, and callers must allow for
        // it.
        if (!missing) return key_by_id(ring, parse_key_id(s.args[0]), false);
    }
    return nullptr;
}

// Runs gpg on an encrypted file with PGP's dialogue around the pass phrase.
Decryption decrypt_with_dialogue(Session& session, const MessageRing& ring, const Request& request,
                                 const GpgHome& home, const GpgCall& call) {
    Decryption d;
    // Each attempt is a full gpg run with one pass phrase, and it replaces d.result. After the
    // dialogue d.result therefore belongs to the last attempt, whose status lines decide
    // everything that follows.
    auto attempt = [&](const std::string& phrase) {
        d.result = run_gpg_with_passphrase(home, call, phrase);
        return passphrase_verdict(d.result);
    };
    bool conventional = request.kind == MessageKind::conventional_encrypted;
    if (conventional) session.say("\nFile is conventionally encrypted.  ");
    // The pass phrases known in advance are tried before anything is said about keys, because the
    // recipients are known only from the status lines of a gpg run.
    UnlockOutcome outcome = try_advance_passphrases(session, true, attempt);
    const Key* key = nullptr;
    if (!conventional) {
        session.say("\nFile is encrypted.  Secret key is required to read it. ");
        key = our_recipient_key(ring, d.result);
        bool has_recipients = d.result.has("ENC_TO");
        // With no usable recipient key a pass phrase cannot help, so the readers are listed and
        // the dialogue is skipped. The test on the outcome keeps a message that was decrypted
        // anyway from being rejected.
        if (key == nullptr && has_recipients && outcome != UnlockOutcome::unlocked) {
            list_readers(session, ring, d.result);
            session.say("\n\aYou do not have the secret key needed to decrypt this file.\n");
            d.unlocked = false;
            d.failure = exit_code::public_key_decryption;
            return d;
        }
        if (key != nullptr) session.say(show_key_block(*key));
    }
    // The user is asked only after a pass phrase was found wrong or lacking by the first attempts.
    // Other outcomes go on to decryption_outcome, which judges them by gpg's result.
    bool asked = outcome == UnlockOutcome::bad_passphrase;
    if (asked) {
        PassphraseDialogue dialogue =
            conventional ? conventional_decryption_dialogue() : secret_key_dialogue(key, true);
        outcome = ask_for_passphrase(session, dialogue, attempt);
    }
    // Tests the outcome again, since the dialogue may have replaced it. Batch mode gets the
    // failure code without the list of readers.
    if (outcome == UnlockOutcome::bad_passphrase || outcome == UnlockOutcome::no_passphrase) {
        if (!conventional && !session.batch()) {
            // PGP then names who can read it, as for a missing secret key.
            list_readers(session, ring, d.result);
            session.say("\n\aYou do not have the secret key needed to decrypt this file.\n");
        }
        d.unlocked = false;
        d.failure =
            conventional ? exit_code::conventional_decryption : exit_code::public_key_decryption;
        return d;
    }
    // A typed conventional pass phrase has had its "Just a moment....".
    if (!(conventional && asked))
        session.say(conventional ? "Just a moment...." : "Just a moment......");
    return d;
}

// Chooses the exit code for a gpg run that gave no usable plaintext. A conventional message gives
// conventional_decryption, a public-key message or a DECRYPTION_FAILED status gives
// public_key_decryption, and a file that is merely signed gives signature_check. The code is the
// same whether or not gpg's cause was told.
int decryption_failure(Session& session, const Request& request, const GpgHome& home,
                       const GpgResult& result) {
    session.gpg_failed(home, result);
    // A cause told in our words (a full disk) is not also a failed decryption.
    bool cause_told = !gpg_failure_cause(result).empty();
    if (result.has("DECRYPTION_FAILED") || request.kind == MessageKind::public_key_encrypted ||
        request.kind == MessageKind::conventional_encrypted) {
        bool conventional = request.kind == MessageKind::conventional_encrypted;
        if (!cause_told) session.say("\n\aError: the file could not be decrypted.\n");
        return session.fail(conventional ? exit_code::conventional_decryption
                                         : exit_code::public_key_decryption);
    }
    if (!cause_told) session.say("\n\aError: the signed file could not be read.\n");
    return session.fail(exit_code::signature_check);
}

// The text of a clear-signed file's signature block, for -b.
std::optional<std::string> clear_signature_block(const std::string& path) {
    auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    std::size_t begin = text->find("-----BEGIN PGP SIGNATURE-----");
    std::size_t end = text->find("-----END PGP SIGNATURE-----", begin);
    // One test after both searches is enough: when the first finds nothing, begin is npos, and a
    // search that starts there finds nothing either.
    if (begin == std::string::npos || end == std::string::npos) return std::nullopt;
    // Moves the end past the line break after the closing line. If the file stops without one, the
    // block runs to the end of the file.
    end = text->find('\n', end);
    end = end == std::string::npos ? text->size() : end + 1;
    return text->substr(begin, end - begin);
}

// -b: the signature into <plaintext>.sig, asking before it overwrites.
std::optional<std::string> signature_file_name(Session& session, const std::string& plaintext) {
    std::string name = replace_extension(plaintext, ".sig");
    if (file_exists(name) && !session.settings.force) {
        // Batch mode cannot ask, so an existing file is refused there unless force is set, in
        // which case it is overwritten without a question.
        if (session.batch()) {
            session.say("\n\aSignature file '" + name + "' already exists.\n");
            return std::nullopt;
        }
        if (!session.console->ask_yes_no(
                "\n\aSignature file '" + name + "' already exists.  Overwrite (y/N)? ", false)) {
            return std::nullopt;
        }
    }
    return name;
}

// Has gpg check a signature file against a data file, both given by name, so both must be complete
// on disk before the call. The "--" keeps a file name that begins with a dash from being read as
// an option.
GpgResult verify_detached(const Session& session, const std::string& signature,
                          const std::string& data) {
    GpgCall call;
    call.args = {"--verify", "--", signature, data};
    return run_gpg(session.gpg_for(session.default_ring), call);
}

int finish_batch(const Session& session, const SignatureReport& report, int code) {
    if (code == exit_code::ok && session.batch() && report.good == 0) {
        return exit_code::alternate_success;
    }
    return code;
}

// -b with -m: the signature still goes into its .sig file (named after the
// plaintext's name, which is not written unless the user saves it), checked
// against the text, which is then shown and offered for saving.
int show_and_split(Session& session, const MessageRing& ring, const Request& request,
                   const SignedMessage& message) {
    std::string name = planned_output(session, request);
    std::string refusal;
    if (request.original_name && !session.line.output) {
        if (auto original = original_file_name(message.literal.name, refusal)) name = *original;
    }
    // The text goes into a temporary file because gpg needs a file to check the signature against
    // and -m has not yet asked whether to keep it.
    auto temporary = make_temporary_beside(absolute_path(name));
    if (!temporary || !fill_file(*temporary, message.literal.data)) {
        if (temporary) discard_output(*temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    SignatureReport report;
    if (!message.signatures.empty()) {
        auto sig_name = signature_file_name(session, name);
        if (!sig_name || !write_output_file(*sig_name, message.signatures)) {
            discard_output(*temporary, true);
            return session.fail(exit_code::unknown_file);
        }
        report = report_signatures(session, ring, verify_detached(session, *sig_name, *temporary));
        session.say("\nWriting signature certificate to '" + *sig_name + "'\n");
    }
    // show_then_offer runs first, as its code is an argument here. A failed save therefore keeps
    // its own code, and only an ok can become the batch code for a missing good signature.
    return finish_batch(session, report,
                        show_then_offer(session, request, *temporary, message.literal.name));
}

// -b: the unwrapped message's literal data becomes the plaintext, its
// signature packets the .sig file, and gpg checks the two.
int split_and_check(Session& session, const MessageRing& ring, const Request& request,
                    const std::string& unwrapped) {
    auto binary = read_whole_file(unwrapped);
    // The packets are now in memory, so the unwrapped file is removed at once, also when the read
    // failed. No later return has to think of it.
    discard_output(unwrapped, true);
    if (!binary) return session.fail(exit_code::unknown_file);
    SplitResult split = split_signed_message(*binary);
    // Tested ahead of the general case because a decompression failure has its own words and its
    // own exit code.
    if (split.error == SplitError::decompression) {
        session.say("\n\aDecompression error\n");
        return session.fail(exit_code::decompression);
    }
    if (split.error != SplitError::none) {
        session.say("\n\aError: the decrypted message is malformed.\n");
        return session.fail(exit_code::signature_check);
    }
    LiteralData& literal = split.message.literal;
    if (literal.format == 't' || literal.format == 'u') {
        // Canonical text (CR LF) becomes the local text form.
        std::string local;
        local.reserve(literal.data.size());
        for (std::size_t i = 0; i < literal.data.size(); ++i) {
            // Drops a CR only when an LF follows directly, so "a\r\nb\rc" becomes "a\nb\rc". The
            // bound check comes before the look ahead, and a CR that ends the data is kept.
            if (literal.data[i] == '\r' && i + 1 < literal.data.size() &&
                literal.data[i + 1] == '\n')
                continue;
            local.push_back(literal.data[i]);
        }
        literal.data = std::move(local);
    }
    // Comes before -m and before any name is settled, so an eyes-only message leaves neither a
    // plaintext file nor a .sig file behind.
    if (literal.name == eyes_only_name) {
        auto temporary = make_temporary_beside(absolute_path(planned_output(session, request)));
        if (!temporary || !fill_file(*temporary, literal.data)) {
            return session.fail(exit_code::unknown_file);
        }
        return eyes_only(session, *temporary);
    }
    if (request.show_only) return show_and_split(session, ring, request, split.message);
    bool announced = false;
    auto name = settle_output_name(session, request, literal.name, &announced);
    if (!name) return session.fail(exit_code::unknown_file);
    if (!write_output_file(*name, literal.data)) {
        session.say("\n\aCannot write the output file '" + *name + "'.\n");
        return session.fail(exit_code::unknown_file);
    }
    SignatureReport report;
    // The plaintext is written first because gpg checks the signature against that file. If the
    // .sig file is then declined or cannot be written, the command fails but the plaintext stays.
    if (!split.message.signatures.empty()) {
        auto sig_name = signature_file_name(session, *name);
        if (!sig_name) return session.fail(exit_code::unknown_file);
        if (!write_output_file(*sig_name, split.message.signatures)) {
            return session.fail(exit_code::unknown_file);
        }
        report = report_signatures(session, ring, verify_detached(session, *sig_name, *name));
        session.say("\nWriting signature certificate to '" + *sig_name + "'\n");
    }
    if (!announced && session.settings.verbose < 2)
        session.say("\nPlaintext filename: " + *name + "\n");
    return finish_batch(session, report, exit_code::ok);
}

// A signed message's packets: the file itself, or its armor decoded.
std::optional<std::string> signed_packets(const std::string& path) {
    auto data = read_whole_file(path);
    if (!data || data->empty()) return std::nullopt;
    // A binary OpenPGP packet starts with a byte whose top bit is set, and armor is plain ASCII. A
    // first byte of 0xA3 gives 0x80 here and the data is used as it is; a dash, 0x2D, gives 0 and
    // the armor is decoded. The test for empty data above must come first.
    if ((static_cast<unsigned char>((*data)[0]) & 0x80) != 0) return data;
    return openpgp::dearmor(*data);
}

// -d on a clear-signed file: the signature is already in place.
int keep_clear_signed(Session& session, const Request& request) {
    // The input is copied unchanged, signature and all, and gpg is not run, so this path makes no
    // statement about whether the signature is good.
    auto text = read_whole_file(request.input);
    if (!text) return session.fail(exit_code::unknown_file);
    session.say("\nThis file has a signature, which will be left in place.\n");
    bool announced = false;
    auto name = settle_output_name(session, request, "", &announced);
    if (!name || !write_output_file(*name, *text)) return session.fail(exit_code::unknown_file);
    if (!announced && session.settings.verbose < 2)
        session.say("\nPlaintext filename: " + *name + "\n");
    return exit_code::ok;
}

// How the decryption runs: into a temporary file (or stdout for -o -), and
// whether gpg only takes off the encryption (-d, -b).
struct DecryptPlan {
    // Set when the result will still be OpenPGP packets instead of plaintext. It decides which of
    // the finishing functions may read the temporary file.
    bool unwrap = false;
    // Empty when gpg writes straight to standard output. Whoever ends the command must commit or
    // discard the file when there is one.
    std::optional<std::string> temporary;
    GpgCall call;
};

EarlyExit plan_decryption(Session& session, const Request& request, DecryptPlan& plan) {
    bool clear = request.kind == MessageKind::clear_signed;
    // -m shows the text and writes nothing unasked, whatever else is given.
    // (-b with -m still writes the signature file.)
    plan.unwrap =
        ((request.keep_signature && !request.show_only) || request.split_signature) && !clear;
    std::string target = planned_output(session, request);
    // Only a plain run with "-o -" goes without a temporary file. Showing the text or splitting
    // the packets needs a file that can be read again.
    if (!request.to_stdout || request.show_only || plan.unwrap) {
        // -p settles its directory only later: the current one.
        std::string beside = request.original_name && !session.line.output ? "./x" : target;
        plan.temporary = make_temporary_beside(absolute_path(beside));
        if (!plan.temporary) {
            session.say("\n\aCannot create a file beside '" + target + "'.\n");
            return session.fail(exit_code::unknown_file);
        }
    }
    // "--yes" lets gpg overwrite the output, which matters because the same call runs again for
    // each pass phrase tried. The output path must stay the third argument: decrypt_message
    // replaces args[2] for its second check.
    plan.call.args = {"--yes", "--output", plan.temporary ? *plan.temporary : "-"};
    if (plan.unwrap) plan.call.args.push_back("--unwrap");
    plan.call.args.insert(plan.call.args.end(), {"--decrypt", "--", request.input});
    // Goes with the "-" above: gpg writes to our own standard output exactly when there is no
    // temporary file.
    plan.call.inherit_stdout = !plan.temporary.has_value();
    return {};
}

// Gets the message to the planned output in one of three ways: with the pass phrase dialogue if it
// is encrypted, by a plain gpg run if it is only signed, or without gpg when the packets
// themselves are wanted.
Decryption run_decryption(Session& session, const MessageRing& ring, const Request& request,
                          const GpgHome& home, const DecryptPlan& plan) {
    bool encrypted = request.kind == MessageKind::public_key_encrypted ||
                     request.kind == MessageKind::conventional_encrypted;
    if (encrypted) return decrypt_with_dialogue(session, ring, request, home, plan.call);
    Decryption d;
    if (!plan.unwrap) {
        // For a signed message this one run both writes the plaintext and checks the signature, so
        // finish_decryption can report from its status lines.
        d.result = run_gpg(home, plan.call);
        return d;
    }
    // gpg unwraps only encryption; a signed message is its own packets.
    auto packets = signed_packets(request.input);
    if (!packets || !fill_file(*plan.temporary, *packets)) {
        session.say("\n\aError: the signed file could not be read.\n");
        d.unlocked = false;
        d.failure = exit_code::signature_check;
        return d;
    }
    // No gpg ran, so its success is filled in by hand. decryption_outcome accepts an unwrapped
    // message that has exit code 0 even though no status lines are present.
    d.result.started = true;
    d.result.exit_code = 0;
    return d;
}

// PGP's words and code when gpg did not give a plaintext; std::nullopt when it did.
EarlyExit decryption_outcome(Session& session, const Request& request, const GpgHome& home,
                                      const DecryptPlan& plan, const Decryption& d) {
    auto drop = [&] {
        if (plan.temporary) discard_output(*plan.temporary, true);
    };
    // Must come first: the user has already been told of this failure, and its code was chosen
    // where it happened. Going on would report it again from gpg's result.
    if (!d.unlocked) {
        drop();
        return session.fail(d.failure);
    }
    const GpgResult& result = d.result;
    if (!result.started) {
        drop();
        session.gpg_failed(home, result);
        return session.fail(exit_code::unknown_file);
    }
    // Unwrapping need not give a PLAINTEXT line, so there a clean exit is taken as success.
    bool decrypted = result.has("PLAINTEXT") || result.has("DECRYPTION_OKAY") ||
                     (plan.unwrap && result.exit_code == 0);
    // A bad signature (exit 1) or one whose key is missing (exit 2) still
    // leaves the plaintext, as PGP did.
    bool signature_trouble = result.has("BADSIG") || result.has("ERRSIG");
    // A PLAINTEXT line with BADSIG and exit code 1 passes here. The same line with exit code 2 and
    // neither BADSIG nor ERRSIG fails, and the output is dropped as possibly incomplete.
    if (!decrypted || (result.exit_code != 0 && !signature_trouble)) {
        drop();
        return decryption_failure(session, request, home, result);
    }
    return {};
}

// -d: the unwrapped message is kept whole when it is signed, else its
// plain text is taken out.
int keep_unwrapped(Session& session, const Request& request, const std::string& temporary) {
    auto binary = read_whole_file(temporary);
    SplitResult split = binary ? split_signed_message(*binary) : SplitResult{};
    if (!binary || split.error != SplitError::none) {
        discard_output(temporary, true);
        bool bomb = split.error == SplitError::decompression;
        session.say(bomb ? "\n\aDecompression error\n"
                         : "\n\aError: the decrypted message is malformed.\n");
        return session.fail(bomb ? exit_code::decompression : exit_code::signature_check);
    }
    if (split.message.literal.name == eyes_only_name) {
        // The temporary file still holds packets, so it is refilled with the literal text before
        // it is shown.
        if (!fill_file(temporary, split.message.literal.data)) {
            discard_output(temporary, true);
            return session.fail(exit_code::unknown_file);
        }
        return eyes_only(session, temporary);
    }
    bool signed_message = !split.message.signatures.empty();
    // An unsigned message has nothing to keep but its text, so the text replaces the packets in
    // the temporary file. A signed one is left exactly as it was unwrapped.
    if (!signed_message && !fill_file(temporary, split.message.literal.data)) {
        discard_output(temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    if (signed_message) {
        session.say("\nThis file has a signature, which will be left in place.\n");
    }
    bool announced = false;
    auto name = settle_output_name(session, request, split.message.literal.name, &announced);
    if (!name || !commit_output(temporary, *name)) {
        discard_output(temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    // The new name is offered once the file is in place, so the name announced below is the one it
    // ended up with.
    std::string kept = signed_message ? offer_pgp_name(session, *name) : *name;
    if (!announced && session.settings.verbose < 2)
        session.say("\nPlaintext filename: " + kept + "\n");
    return exit_code::ok;
}

// -b on a clear-signed file: the plaintext, and its armored signature block
// as the .sig file.
int split_clear_signed(Session& session, const Request& request, const std::string& temporary,
                       const std::string& sender_name, const SignatureReport& report) {
    // Read before the plaintext is committed, so the block is already in memory if the user lets
    // the output replace the input file.
    auto block = clear_signature_block(request.input);
    bool announced = false;
    auto name = settle_output_name(session, request, sender_name, &announced);
    if (!name || !commit_output(temporary, *name)) {
        discard_output(temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    // Without a recognizable signature block the plaintext alone is written and no .sig file is
    // made.
    if (block) {
        auto sig_name = signature_file_name(session, *name);
        if (!sig_name || !write_output_file(*sig_name, *block)) {
            return session.fail(exit_code::unknown_file);
        }
        session.say("\nWriting signature certificate to '" + *sig_name + "'\n");
    }
    if (!announced && session.settings.verbose < 2)
        session.say("\nPlaintext filename: " + *name + "\n");
    return finish_batch(session, report, exit_code::ok);
}

// The plaintext becomes the output file.
int commit_plaintext(Session& session, const Request& request, const std::string& temporary,
                     const std::string& sender_name, const SignatureReport& report) {
    bool announced = false;
    auto name = settle_output_name(session, request, sender_name, &announced);
    if (!name) {
        discard_output(temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    if (!commit_output(temporary, *name)) {
        discard_output(temporary, true);
        session.say("\n\aCannot write the output file '" + *name + "'.\n");
        return session.fail(exit_code::unknown_file);
    }
    if (!announced && session.settings.verbose < 2)
        session.say("\nPlaintext filename: " + *name + "\n");
    // A signature that could not be read changes the code although the plaintext has been kept.
    // finish_batch then leaves that code alone, since it changes nothing but ok.
    int code = report.unreadable > 0 ? exit_code::signature_check : exit_code::ok;
    return finish_batch(session, report, code);
}

// What becomes of the plaintext gpg gave, by the options.
int finish_decryption(Session& session, const MessageRing& ring, const Request& request,
                      const DecryptPlan& plan, const GpgResult& result,
                      const SignerKeyFiles* key_files) {
    // With both -b and -d on a message that is not clear-signed, splitting wins because it is
    // tested first. These two returns come before the report, as unwrapped packets have not been
    // through gpg's signature check.
    if (plan.unwrap && request.split_signature)
        return split_and_check(session, ring, request, *plan.temporary);
    if (plan.unwrap) return keep_unwrapped(session, request, *plan.temporary);

    // Reported before the output is settled, so the user knows how the signature fared before any
    // question about showing, saving or overwriting.
    SignatureReport report = report_signatures(session, ring, result, key_files);
    std::string sender_name = literal_name(result).value_or("");
    if (!plan.temporary) return finish_batch(session, report, exit_code::ok);  // -o -
    const std::string& temporary = *plan.temporary;
    if (sender_name == eyes_only_name) return eyes_only(session, temporary);
    if (request.show_only) return show_then_offer(session, request, temporary, sender_name);
    // A clear-signed file is not unwrapped, so its -b is handled here, after gpg has already
    // checked the signature in the main run.
    if (request.kind == MessageKind::clear_signed && request.split_signature)
        return split_clear_signed(session, request, temporary, sender_name, report);
    return commit_plaintext(session, request, temporary, sender_name, report);
}

// An armored input whose checksum does not match (gpg would only say
// "CRC error" on its own stream).
bool armored_input_is_damaged(const std::string& path) {
    std::string head = read_head(path);
    // An empty file or binary packets have no armor to check; the top bit of the first byte tells
    // them apart from text.
    if (head.empty() || (static_cast<unsigned char>(head[0]) & 0x80) != 0) return false;
    // A head of 1200 bytes is the complete file and is used directly. One of 65536 bytes may have
    // been cut off, so the file is read in full.
    auto text = head.size() < head_size ? std::optional<std::string>(head) : read_whole_file(path);
    // A file that cannot be read does not count as damaged here; the steps after this one meet
    // that failure themselves.
    return text && openpgp::armor_checksum_fails(*text);
}

// Runs one message through its stages: plan the output, run the decryption, judge the result, then
// finish by the options. A stage that returns a code ends the command, and the temporary file has
// been removed by then.
int decrypt_message(Session& session, const Request& request, RingEngine& engine) {
    // The ring is needed for naming recipients and signers. It is checked before the plan is made,
    // so there is no temporary file to remove if it fails.
    MessageRing ring = engine.message_ring();
    if (!ring.ok) {
        std::fprintf(stderr, "%s\n", ring.error.c_str());
        return session.fail(exit_code::unknown_file);
    }
    if (request.kind == MessageKind::clear_signed && request.keep_signature && !request.show_only)
        return keep_clear_signed(session, request);

    DecryptPlan plan;
    if (auto code = plan_decryption(session, request, plan)) return *code;
    GpgHome home = engine.message_home(request.input);
    Decryption d = run_decryption(session, ring, request, home, plan);
    if (auto code = decryption_outcome(session, request, home, plan, d)) return *code;
    // The final line end is taken off only for clear-signed text that this engine wrote to a
    // temporary file. Text sent to standard output has already gone and cannot be changed.
    if (home.engine == Engine::gnupg1 && request.kind == MessageKind::clear_signed &&
        plan.temporary && !drop_final_line_end(*plan.temporary)) {
        discard_output(*plan.temporary, true);
        return session.fail(exit_code::unknown_file);
    }
    // A signed message that is not encrypted can be checked again, with a
    // signer's key from a named file (an encrypted one would need its pass
    // phrase again). The second run's output is not wanted.
    NamedKeyFiles files(session, engine);
    SignerKeyFiles key_files;
    bool encrypted = request.kind == MessageKind::public_key_encrypted ||
                     request.kind == MessageKind::conventional_encrypted;
    // For an encrypted message key_files keeps its defaults, so no second check is offered through
    // it.
    if (!encrypted) {
        // key_files points at the local files object, and its function refers to session and plan,
        // so it must not be used after this function returns.
        key_files.files = &files;
        key_files.check_again = [&session, &plan, home] {
            GpgCall call = plan.call;
            call.args[2] = "/dev/null";  // after "--yes", "--output"
            call.inherit_stdout = false;
            GpgHome with_files = home;
            // Read when the check runs, not when the function is made, so it uses the session's
            // rings as they are at that moment. The home used for the first run is not altered.
            with_files.run_rings = session.run_rings;
            return run_gpg(with_files, call);
        };
    }
    return finish_decryption(session, ring, request, plan, d.result, &key_files);
}

// A detached signature given alone: the text is the file without .sig.
int check_detached(Session& session, const std::string& input, RingEngine& engine) {
    session.say("\nFile '" + input + "' has signature, but with no text.");
    std::string data = drop_pgp_extension(input);
    // A text named on the command line is used without guessing. If it cannot be read the command
    // fails at once and does not fall back on the question below.
    if (session.line.plain.size() > 1) {
        // "pgp letter.sig letter.txt": the text is named.
        data = session.line.plain[1];
        if (!readable_file(data)) {
            session.say("\n\aFile '" + data + "' does not exist.\n");
            return session.fail(exit_code::file_not_found);
        }
    } else if (data != input && readable_file(data)) {
        session.say("\nText is assumed to be in file '" + data + "'.\n");
    } else {
        // Asked when dropping the extension changed nothing, which would make the signature file
        // its own text, or when the file so named cannot be read.
        data =
            session.console->ask("\nPlease enter filename of material that signature applies to: ");
        // An empty answer fails with the same code as a missing file, but without a message, as
        // there is no name to report.
        if (data.empty() || !readable_file(data)) {
            if (!data.empty()) session.say("\n\aFile '" + data + "' does not exist.\n");
            return session.fail(exit_code::file_not_found);
        }
    }
    MessageRing ring = engine.message_ring();
    if (!ring.ok) {
        std::fprintf(stderr, "%s\n", ring.error.c_str());
        return session.fail(exit_code::signature_check);
    }
    NamedKeyFiles files(session, engine);
    // The second check repeats the same verification on the same two files, so what can differ is
    // the set of keys available by then.
    SignerKeyFiles key_files{&files, [&] { return verify_detached(session, input, data); }};
    SignatureReport report =
        report_signatures(session, ring, verify_detached(session, input, data), &key_files);
    session.say("\nSignature and text are separate.  No output file produced. \n");
    return finish_batch(session, report,
                        report.unreadable > 0 ? exit_code::signature_check : exit_code::ok);
}

}  // namespace

// Entry point for a file given without a key command: finds it, classifies it by its first bytes
// and hands it to the path for its kind. line.plain must hold at least one name, as the first is
// used without a test.
int decrypt_or_check(Session& session, RingEngine& engine) {
    const CommandLine& line = session.line;
    auto input = find_input_file(line.plain[0]);
    if (!input) {
        session.say("\n\aFile '" + line.plain[0] + "' does not exist.\n");
        return session.fail(exit_code::file_not_found);
    }
    Request request;
    request.input = *input;
    // The kind comes from the content, not from the file's extension, and it steers every later
    // choice between pass phrase dialogue, plain check and key listing.
    request.kind = classify_message(read_head(*input));
    request.keep_signature = line.has('d');
    request.original_name = line.has('p');
    request.split_signature = line.has('b');
    request.show_only = line.has('m');
    request.to_stdout = line.output && *line.output == "-";
    // Done before the switch so that key files and detached signatures are covered too. An unknown
    // file is left out because it gets its own message below.
    if (request.kind != MessageKind::unknown && armored_input_is_damaged(*input)) {
        session.say("\nERROR: Bad ASCII armor checksum\n");
        session.say("\n\aError: Transport armor stripping failed for file " + *input + "\n");
        return session.fail(exit_code::invalid_file);
    }
    switch (request.kind) {
        case MessageKind::unknown:
            session.say("\a\nError: '" + *input +
                        "' is not a ciphertext, signature, or key file.\n");
            return session.fail(exit_code::unknown_file);
        case MessageKind::keys:
            return show_key_file(session, engine, *input);
        case MessageKind::detached_signature:
            return check_detached(session, *input, engine);
        // What remains is encrypted, signed or clear-signed; decrypt_message tells these apart by
        // request.kind.
        default:
            return decrypt_message(session, request, engine);
    }
}

}  // namespace pgp26
