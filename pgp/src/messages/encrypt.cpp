// -e (encrypt), -s (sign), -sb (detached signature), -sat with ClearSig
// (clear signature), -c (conventional encryption), with a, t, m, w.
#include <algorithm>
#include <sstream>

#include "cli/exit_codes.hpp"
#include "engine/message_plan.hpp"
#include "engine/message_ring.hpp"
#include "engine/production.hpp"
#include "files/names.hpp"
#include "files/output.hpp"
#include "files/overwrite.hpp"
#include "files/reading.hpp"
#include "files/wipe.hpp"
#include "messages/key_files.hpp"
#include "messages/messages.hpp"
#include "passphrases/passphrase.hpp"
#include "ring/keyring.hpp"

namespace pgp26 {

namespace {


std::vector<std::string> recipient_names(Session& session) {
    std::vector<std::string> names(session.line.plain.begin() + 1, session.line.plain.end());
    // -@file: one recipient a line; '#' lines and empty lines skipped.
    for (const std::string& file : session.line.recipient_files) {
        session.say("Including \"" + file + "\"...\n");
        std::istringstream in(read_regular_file(file, setting_file_limit).value_or(""));
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() &&
                   (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
                line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            names.push_back(line);
        }
    }
    if (names.empty() && !session.batch()) {
        std::string answer = session.console->ask("\nEnter the recipient's user ID: ");
        if (!answer.empty()) names.push_back(answer);
    }
    return names;
}

// Keeps the list free of duplicates by fingerprint and returns false for a key already in it. The
// first entry stays with its own approval flag. product_call counts these flags, so a key named
// twice and approved twice still yields one entry and one "y".
bool add_recipient(std::vector<Recipient>& list, const Key& key, bool approved) {
    for (Recipient& r : list) {
        if (r.fingerprint == key.fingerprint) return false;
    }
    list.push_back({key.fingerprint, approved});
    return true;
}

// A key PGP may encrypt for: its warning when it is not fully valid, and
// then the question (not asked in batch or filter mode).
void take_recipient(Session& session, const Key& key, const std::string& name, char validity,
                    std::vector<Recipient>& chosen) {
    const UserId* uid = matching_user_id(key, name);
    std::string warning = validity_warning(validity, uid != nullptr ? uid->text : name);
    if (warning.empty()) {
        add_recipient(chosen, key, false);
        return;
    }
    session.say(warning);
    bool filter = session.line.has('f');
    if (session.batch() || filter) {
        add_recipient(chosen, key, true);
        return;
    }
    if (session.console->ask_yes_no("\nAre you sure you want to use this public key (y/N)? ",
                                    false)) {
        add_recipient(chosen, key, true);
    } else {
        session.say("Skipping userid " + name + "\n");
    }
}

// The first key of a named file that PGP's search matches and that can
// be used.
const Key* usable_match(const MessageRing& file, const std::string& name) {
    for (std::size_t n = 0; const Key* key = nth_match(file, name, n); ++n) {
        if (!key->disabled && !key->revoked && !key->expired) return key;
    }
    return nullptr;
}

// PGP's lookup of one recipient: the first matching key that is not
// disabled; a revoked or expired one is shown, refused, and the search goes
// on after it. Without one, the key may come from a file the user names.
void choose_recipient(Session& session, const MessageRing& ring, NamedKeyFiles& files,
                      const std::string& name, std::vector<Recipient>& chosen) {
    for (std::size_t n = 0; const Key* match = nth_match(ring, name, n); ++n) {
        const Key& key = *match;
        if (key.disabled) continue;
        if (key.revoked || key.expired) {
            session.say(show_key_block(key));
            if (key.revoked) {
                session.say(
                    "Key has been revoked.\n\n\aSorry, this key has been revoked by its "
                    "owner.\n");
            } else {
                session.say("Key has expired.\n\n\aSorry, this key has expired.\n");
            }
            continue;
        }
        if (session.verbose()) session.say(show_key_block(key));
        const UserId* uid = matching_user_id(key, name);
        char validity = uid != nullptr ? uid->validity : key.validity;
        if (key.validity == 'u') validity = 'u';
        take_recipient(session, key, name, validity, chosen);
        return;
    }
    auto not_found = [&](const std::string& file) {
        return "\n\aKey matching userid '" + name + "' not found in file '" + file + "'.\n";
    };
    session.say(not_found(ring.path));
    const Key* from_file = files.ask(
        [&](const MessageRing& file) { return usable_match(file, name); }, not_found);
    if (from_file != nullptr) {
        if (session.verbose()) session.say(show_key_block(*from_file));
        // No one's trust in the user's ring vouches for a key from a file:
        // PGP warns as for a key not certified with a trusted signature.
        take_recipient(session, *from_file, name, '-', chosen);
        return;
    }
    session.say("\n\aCannot find the public key matching userid '" + name +
                "'\nThis user will not be able to decrypt this message.\n");
}

// Turns option letters and settings into a plan without touching any file; settle_input may still
// change the text mode and the product. It reads plain[0], so the caller must have checked that
// there is an input.
Plan make_plan(const Session& session) {
    const CommandLine& line = session.line;
    Plan plan;
    plan.input = line.plain[0];
    plan.sign = line.has('s');
    plan.armor = session.settings.armor;
    plan.text = session.settings.text_mode;
    plan.eyes_only = line.has('m');
    // The order of the tests settles combinations. With c and s the product is conventional with
    // sign set, which settle_input refuses; with e and s it is encrypted, and sign later adds
    // --sign. The letter b matters only when neither c nor e is given.
    if (line.has('c')) {
        plan.product = Product::conventional;
    } else if (line.has('e')) {
        plan.product = Product::encrypted;
    } else if (line.has('b')) {
        // Clear signing needs text mode, armor and the ClearSig setting together. If one is
        // missing, the result is an ordinary signed message.
        plan.product = Product::detached;
    } else if (plan.text && plan.armor && session.settings.clear_sig) {
        plan.product = Product::clear_signed;
    } else {
        plan.product = Product::signed_message;
    }
    if (plan.product == Product::detached) {
        plan.extension = plan.armor ? ".asc" : ".sig";
    } else {
        plan.extension = plan.armor ? ".asc" : ".pgp";
    }
    return plan;
}

// The order matters: a clear signature is armored too, so it is tested before armor, and an
// armored encrypted file is announced as transport armor rather than as ciphertext.
std::string output_line(const Plan& plan, const std::string& name) {
    if (plan.product == Product::clear_signed) return "\nClear signature file: " + name + "\n";
    if (plan.armor) return "\nTransport armor file: " + name + "\n";
    if (plan.product == Product::encrypted || plan.product == Product::conventional) {
        return "\nCiphertext file: " + name + "\n";
    }
    return "\nSignature file: " + name + "\n";
}

// Encrypting with a signature reports the signature code, while encrypting alone reports the
// public key code. failure_words makes no such split and says "Encryption error" for both.
int failure_code(const Plan& plan) {
    switch (plan.product) {
        case Product::encrypted:
            return plan.sign ? exit_code::signature : exit_code::public_key_encryption;
        case Product::conventional:
            return exit_code::conventional_encryption;
        default:
            return exit_code::signature;
    }
}

const char* failure_words(const Plan& plan) {
    switch (plan.product) {
        case Product::encrypted:
            return "\n\aEncryption error\n";
        case Product::conventional:
            return "\n\aEncryption error\n";
        default:
            return "\n\aSigning error\n";
    }
}

// Runs after the output is in place, so a failure here changes the exit code and leaves the
// finished output alone. Each refusal to wipe ends in the same code, with its own message.
int wipe_input(Session& session, const std::string& input) {
    switch (wipe_file(input)) {
        case WipeResult::wiped:
            session.say("\nFile " + input + " wiped and deleted. \n");
            return exit_code::ok;
        case WipeResult::not_regular:
            session.say("\n\aFile " + input + " is not a regular file; it was not wiped.\n");
            break;
        case WipeResult::linked:
            session.say("\n\aFile " + input +
                        " has other names (hard links); it was not wiped, so that they keep "
                        "their data.\n");
            break;
        case WipeResult::failed:
            session.say("\n\aError: could not wipe and delete " + input + ".\n");
            break;
    }
    return session.fail(exit_code::unknown_file);
}

// The input checked and the text mode settled (eyes-only forces text;
// text mode on a binary file falls back to binary data).
EarlyExit settle_input(Session& session, Plan& plan) {
    if (plan.product == Product::conventional && plan.sign) {
        // gpg takes one pass phrase through the pipe, but this needs two.
        session.say("\n\aSigning and conventional encryption at once are not supported.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    if (!readable_file(plan.input)) {
        session.say("\n\aFile '" + plan.input + "' does not exist.\n");
        return session.fail(exit_code::file_not_found);
    }
    bool is_text = is_text_file(plan.input);
    if (plan.eyes_only && plan.product != Product::detached) {
        if (!is_text) {
            session.say("\n\aError: Only text files may be sent as display-only.\n");
            return session.fail(exit_code::alternate_success);
        }
        plan.text = true;
    }
    if (plan.text && !is_text) {
        session.say("\nNote: '" + plan.input +
                    "' is not a pure text file.\nFile will be treated as binary data.\n");
        plan.text = false;
        if (plan.product == Product::clear_signed) plan.product = Product::signed_message;
    }
    return {};
}

// The output name: -o as given, else the input's name with the product's
// extension, and PGP's question when it exists.
EarlyExit settle_output(Session& session, Plan& plan) {
    plan.to_stdout = session.line.output && *session.line.output == "-";
    plan.output =
        session.line.output ? *session.line.output : replace_extension(plan.input, plan.extension);
    if (plan.to_stdout) return {};
    auto confirmed =
        confirm_output_name(session, plan.output, plan.extension, NewName::add_extension);
    if (!confirmed) return session.fail(exit_code::no_code_set);
    plan.output = *confirmed;
    return {};
}

EarlyExit choose_signer(Session& session, const MessageRing& ring, Parties& parties) {
    session.say("\nA secret key is required to make a signature. ");
    bool used_default = false;
    parties.signer = message_signer(session, ring, &used_default);
    if (used_default) {
        session.say(
            "\nYou specified no user ID to select your secret key,\nso the default user ID "
            "and key will be the most recently\nadded key on your secret keyring.\n");
    }
    if (parties.signer != nullptr) return {};
    std::string wanted = session.line.user ? *session.line.user : session.settings.my_name;
    session.say("\n\aKey matching userid '" + wanted + "' not found in file '" +
                secret_ring_name(session) + "'.\n");
    session.say("\a\nSigning error\n");
    return session.fail(exit_code::signature);
}

EarlyExit choose_recipients(Session& session, const MessageRing& ring, NamedKeyFiles& files,
                            Parties& parties) {
    session.say("\n\nRecipients' public key(s) will be used to encrypt. ");
    const std::vector<std::string> names = recipient_names(session);
    prefetch_matches(ring, names);
    for (const std::string& name : names)
        choose_recipient(session, ring, files, name, parties.recipients);
    if (session.settings.encrypt_to_self && !parties.recipients.empty()) {
        const Key* self = message_signer(session, ring, nullptr);
        if (self != nullptr) add_recipient(parties.recipients, *self, false);
    }
    if (!parties.recipients.empty()) return {};
    session.say("\n\aEncryption error\n");
    return session.fail(exit_code::public_key_encryption);
}

EarlyExit choose_conventional_phrase(Session& session, Parties& parties) {
    session.say("\nYou need a pass phrase to encrypt the file. ");
    if (!session.passphrases.empty()) {
        parties.conventional_phrase = session.passphrases.front();
    } else {
        parties.conventional_phrase = read_new_passphrase(session);
    }
    if (parties.conventional_phrase && !parties.conventional_phrase->empty()) return {};
    session.say("\n\aEncryption error\n");
    return session.fail(exit_code::conventional_encryption);
}

EarlyExit choose_parties(Session& session, const Plan& plan, const MessageRing& ring,
                         NamedKeyFiles& files, Parties& parties) {
    if (plan.sign) {
        if (auto code = choose_signer(session, ring, parties)) return code;
    }
    if (plan.product == Product::encrypted) {
        if (auto code = choose_recipients(session, ring, files, parties)) return code;
    }
    if (plan.product == Product::conventional) return choose_conventional_phrase(session, parties);
    return {};
}

// The gpg call that makes the product into `written`.
// PGP's words for how it went, the output committed, and the wipe.
int report(Session& session, const Plan& plan, const GpgHome& home, const Production& p,
           const std::optional<std::string>& temporary) {
    // A key that was not unlocked is tested before gpg's result, so it gets the signing message
    // even when the product is an encrypted one.
    if (!p.unlocked) {
        if (temporary) discard_output(*temporary, false);
        session.say("\a\nSigning error\n");
        return session.fail(exit_code::signature);
    }
    if (!p.result.ok()) {
        if (temporary) discard_output(*temporary, false);
        session.gpg_failed(home, p.result);
        session.say(failure_words(plan));
        return session.fail(failure_code(plan));
    }
    // The temporary file takes the output's name only after gpg has succeeded, so a failed run
    // leaves an earlier output as it was. With standard output there is no temporary file and
    // nothing to commit.
    if (temporary && !commit_output(*temporary, plan.output)) {
        discard_output(*temporary, false);
        session.say("\n\aCannot write the output file '" + plan.output + "'.\n");
        return session.fail(exit_code::unknown_file);
    }
    if (plan.product == Product::encrypted) session.say(".");
    if (!plan.to_stdout) session.say(output_line(plan, plan.output));
    // The wipe comes last, since every failure above returns first and the input is then still
    // there.
    if (session.line.has('w')) return wipe_input(session, plan.input);
    return exit_code::ok;
}

}  // namespace

int encrypt_or_sign(Session& session, RingEngine& engine) {
    if (session.line.plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    Plan plan = make_plan(session);
    if (auto code = settle_input(session, plan)) return *code;

    MessageRing ring = engine.message_ring();
    if (!ring.ok) {
        std::fprintf(stderr, "%s\n", ring.error.c_str());
        return session.fail(failure_code(plan));
    }
    Parties parties;
    NamedKeyFiles files(session, engine);  // keys from named files, for this run
    auto chosen = choose_parties(session, plan, ring, files, parties);
    // A key listing gpg did not give whole: the keys chosen may be wrong.
    if (ring.lookup && ring.lookup->failed()) {
        std::fprintf(stderr, "%s\n", ring.lookup->error().c_str());
        return session.fail(failure_code(plan));
    }
    if (chosen) return *chosen;
    // As in PGP, an existing output is asked about after the recipients' keys.
    if (auto code = settle_output(session, plan)) {
        if (parties.conventional_phrase) wipe_secret(*parties.conventional_phrase);
        return *code;
    }

    std::optional<std::string> temporary;
    if (!plan.to_stdout) {
        temporary = make_temporary_beside(absolute_path(plan.output));
        if (!temporary) {
            session.say("\n\aCannot create the output file '" + plan.output + "'.\n");
            return session.fail(exit_code::unknown_file);
        }
    }
    GpgHome home = session.gpg_for(ring.path);
    std::string written = plan.to_stdout ? "-" : *temporary;
    Production production = engine.make_product(plan, parties, written);
    return report(session, plan, home, production, temporary);
}

}  // namespace pgp26
