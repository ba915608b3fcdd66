// pgp -e, -s, -c, -sb, -sat with clearsig, and the w and m letters.
#include <fstream>

#include "exit_codes.hpp"
#include "key_command.hpp"
#include "keyring.hpp"
#include "messages.hpp"
#include "messages_common.hpp"
#include "output_names.hpp"
#include "passphrase.hpp"

namespace pgp26 {

namespace {

// Points into the key list given to choose_recipients, so that list must stay alive and unchanged
// while these are in use.
struct Recipient {
    const Key* key = nullptr;
    bool needs_override = false;  // not fully valid, approved by the user
};

// Gathers names from the command line, then the recipient files, then the user's own setting;
// duplicates are kept. plain[0] is the input file, so names start at plain[1]. plain must not be
// empty, which encrypt_or_sign checks first.
std::vector<std::string> recipient_names(Session& session) {
    std::vector<std::string> names(session.line.plain.begin() + 1, session.line.plain.end());
    for (const std::string& file : session.line.recipient_files) {
        session.say("Including \"" + file + "\"...\n");
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // Trailing blanks and the CR of DOS line ends would otherwise become part of the name
            // and spoil the match. Leading blanks stay, so a '#' after a space does not start a
            // comment.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            names.push_back(line);
        }
    }
    // When this adds a name the list is not empty, so encrypt_or_sign does not prompt for a
    // recipient even if none was given.
    if (session.settings.encrypt_to_self && !session.settings.my_name.empty()) {
        names.push_back(session.settings.my_name);
    }
    return names;
}

// Finds each recipient in the default public ring, with PGP's messages.
std::vector<Recipient> choose_recipients(Session& session, const std::vector<Key>& keys,
                                         const std::vector<std::string>& names) {
    std::vector<Recipient> chosen;
    // A name that is unknown or refused is dropped and the rest go on; the caller gives up only
    // when nobody is left.
    for (const std::string& name : names) {
        const Key* found = nullptr;
        for (const Key& key : keys) {
            // The first usable match in ring order wins. Disabled keys are passed over silently; a
            // revoked one is reported and the search goes on, so a later matching key can still be
            // found.
            if (key.disabled || !key_matches(key, name)) continue;
            if (key.revoked) {
                session.say(show_key_block(key) + "Key has been revoked.\n" +
                            "\n\aSorry, this key has been revoked by its owner.\n");
                continue;
            }
            found = &key;
            break;
        }
        if (found == nullptr) {
            session.say("\n\aKey matching userid '" + name + "' not found in file '" +
                        session.default_ring + "'.\n");
            session.say("\n\aCannot find the public key matching userid '" + name +
                        "'\nThis user will not be able to decrypt this message.\n");
            continue;
        }
        if (session.verbose()) session.say(show_key_block(*found));
        const UserId* uid = primary_user_id(*found);
        // An empty warning means the key needs no approval. A key without a primary user ID is
        // described by the name that was asked for.
        std::string warning = validity_warning(*found, uid != nullptr ? uid->text : name);
        Recipient r{found, !warning.empty()};
        if (!warning.empty()) {
            session.say(warning);
            bool use = session.console->ask_yes_no(
                "\nAre you sure you want to use this public key (y/N)? ", false);
            if (!use) {
                session.say("Skipping userid " + name + "\n");
                continue;
            }
        }
        chosen.push_back(r);
    }
    return chosen;
}

// Armor decides first: an armored detached signature gets .asc, not .sig.
std::string output_extension(const Session& session, bool detached) {
    if (session.settings.armor) return ".asc";
    return detached ? ".sig" : ".pgp";
}

}  // namespace

// Works in stages: check the input, settle the mode, load the ring, build one gpg call, fix the
// output name, run gpg, write the result, then wipe if asked. A failed stage returns at once, so
// no output is written unless gpg has succeeded.
int encrypt_or_sign(Session& session) {
    const CommandLine& line = session.line;
    if (line.plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    std::string input = line.plain[0];
    if (!file_exists(input)) {
        session.say("\n\aFile '" + input + "' does not exist.\n");
        return session.fail(exit_code::file_not_found);
    }
    // Encryption takes precedence: with e, the letters c and b have no effect here. So -esb signs
    // and encrypts in one message, while -sb gives a detached signature.
    bool encrypt = line.has('e');
    bool sign = line.has('s');
    bool conventional = line.has('c') && !encrypt;
    bool detached = sign && line.has('b') && !encrypt;
    bool armor = session.settings.armor;
    bool text = session.settings.text_mode || line.has('m');
    // The contents serve only to tell text from binary; gpg reads the input again by its path.
    auto data = read_whole_file(input);
    if (!data) {
        session.say("\n\aCan't open input file '" + input + "'\n");
        return session.fail(exit_code::unknown_file);
    }
    bool is_text = looks_like_text(*data);
    if (line.has('m') && !is_text) {
        session.say("\n\aError: Only text files may be sent as display-only.\n");
        return session.fail(exit_code::alternate_success);
    }
    if (text && !is_text) {
        session.say("\nNote: '" + input +
                    "' is not a pure text file.\nFile will be treated as "
                    "binary data.\n");
        text = false;
    }
    // A clear signature needs all of these at once. Because text was dropped above for binary
    // input, a binary file gets an ordinary signature instead.
    bool clear = sign && text && armor && session.settings.clear_sig && !encrypt && !detached;

    const std::string& ring = session.default_ring;
    GpgHome home = session.gpg_for(ring);
    RingListing keys;
    // Signing needs the public ring too, because choose_signer picks from its keys; conventional
    // encryption alone skips it. With both e and s, a ring failure is reported as an encryption
    // failure.
    if (encrypt || sign) {
        if (!file_exists(ring)) {
            session.say("\a\nCan't open key ring file '" + ring + "'\n");
            return session.fail(encrypt ? exit_code::public_key_encryption : exit_code::signature);
        }
        keys = list_ring(session, ring, Listing::trust);
        if (!keys.ok) {
            std::fprintf(stderr, "%s\n", keys.error.c_str());
            return session.fail(encrypt ? exit_code::public_key_encryption : exit_code::signature);
        }
    }

    GpgCall call;
    call.args.push_back("--no-tty");
    std::vector<Recipient> recipients;
    if (encrypt) {
        std::vector<std::string> names = recipient_names(session);
        if (names.empty()) {
            std::string name = session.console->ask("\nEnter the recipient's user ID: ");
            if (!name.empty()) names.push_back(name);
        }
        session.say("\n\nRecipients' public key(s) will be used to encrypt. ");
        recipients = choose_recipients(session, keys.keys, names);
        if (recipients.empty()) {
            session.say("\a\nEncryption error\n");
            return session.fail(exit_code::public_key_encryption);
        }
        std::string approvals;
        for (const Recipient& r : recipients) {
            // The fingerprint, not the typed name, so gpg uses exactly the key chosen above and
            // cannot match another one.
            call.args.insert(call.args.end(), {"--recipient", r.key->fingerprint});
            if (r.needs_override) approvals += "y\n";
        }
        // gpg asks about keys that are not fully valid; the user has answered.
        call.batch = false;
        // One y for each key the user approved, then three more: two approved keys give five
        // lines.
        call.commands = approvals + "y\ny\ny\n";
    }
    if (sign) {
        session.say("\nA secret key is required to make a signature. ");
        const Key* signer = choose_signer(session, keys.keys);
        if (signer == nullptr) {
            session.say("\n\aSigning error\n");
            return session.fail(exit_code::signature);
        }
        Unlock unlock = unlock_secret_key(session, home, *signer, true);
        if (!unlock.ok) {
            session.say("\n\aSigning error\n");
            return session.fail(exit_code::signature);
        }
        session.say("Just a moment....");
        call.passphrase = unlock.passphrase;
        call.args.insert(call.args.end(), {"--local-user", signer->fingerprint});
    }
    if (conventional) {
        session.say("\nYou need a pass phrase to encrypt the file. ");
        std::optional<std::string> phrase;
        // Only the first phrase given in advance is used, and without confirmation. A typed one is
        // asked for twice, since a slip would leave a file that the intended phrase cannot open.
        if (!session.passphrases.empty()) {
            phrase = session.passphrases.front();
        } else {
            phrase = ask_new_passphrase(session);
        }
        if (!phrase || phrase->empty()) {
            session.say("\n\aEncryption error\n");
            return session.fail(exit_code::conventional_encryption);
        }
        session.say("Just a moment....");
        call.passphrase = *phrase;
        call.args.insert(call.args.end(), {"--no-symkey-cache", "--symmetric"});
    }
    if (armor) call.args.push_back("--armor");
    if (text && !clear) call.args.push_back("--textmode");
    if (line.has('m')) call.args.push_back("--for-your-eyes-only");
    if (!session.settings.compress) call.args.insert(call.args.end(), {"--compress-level", "0"});
    if (!session.settings.comment.empty()) {
        call.args.insert(call.args.end(), {"--comment", session.settings.comment});
    }
    // Clear and detached signing each stand alone, while --sign and --encrypt can be combined in
    // one message.
    if (clear) {
        call.args.push_back("--clearsign");
    } else if (detached) {
        call.args.push_back("--detach-sign");
    } else {
        if (sign) call.args.push_back("--sign");
        if (encrypt) call.args.push_back("--encrypt");
    }
    // gpg writes to the pipe; pgp names and writes the output file itself.
    call.args.insert(call.args.end(), {"--output", "-", "--", absolute_path(input)});

    // The output name by PGP's Unix rules; gpg writes to a pipe, pgp the file.
    bool to_stdout = line.output && *line.output == "-";
    std::string ext = output_extension(session, detached);
    std::string output;
    if (!to_stdout) {
        output = line.output ? *line.output : replace_extension(input, ext);
        // A derived name always goes through confirm_output_name, a given one only when the file
        // exists. An empty answer ends the command here, before gpg has run.
        if (!line.output || file_exists(output)) {
            output = confirm_output_name(session, output, ext, false);
            if (output.empty()) return exit_code::no_code_set;
        }
    }
    // Emptied before the run so that gpg depends on the phrase supplied here, and again afterwards
    // so that the phrase does not linger in the agent.
    if (call.passphrase) forget_cached_passphrases(home);
    GpgResult result = run_gpg(home, call);
    if (call.passphrase) forget_cached_passphrases(home);
    // The exit code follows the main operation: public-key encryption first, then conventional,
    // and signing only when neither was asked for.
    if (!gpg_succeeded(result, home)) {
        if (encrypt) {
            session.say("\a\nEncryption error\n");
            return session.fail(exit_code::public_key_encryption);
        }
        if (conventional) {
            session.say("\a\nEncryption error\n");
            return session.fail(exit_code::conventional_encryption);
        }
        session.say("\a\nSigning error\n");
        return session.fail(exit_code::signature);
    }
    if (to_stdout) {
        std::fwrite(result.out.data(), 1, result.out.size(), stdout);
    } else if (!write_file(output, result.out)) {
        session.say("\n\aCan't create output file '" + output + "'\n");
        return session.fail(exit_code::unknown_file);
    } else if (clear) {
        session.say("\nClear signature file: " + output + "\n");
    } else if (armor) {
        session.say("\nTransport armor file: " + output + "\n");
    } else if (encrypt || conventional) {
        session.say("\nCiphertext file: " + output + "\n");
    } else {
        session.say("\nSignature file: " + output + "\n");
    }
    // Must stay last: a failed gpg run or write_file returns above, so the input still exists when
    // no output file could be made.
    if (line.has('w')) {
        if (!wipe_file(input)) {
            session.say("\n\aCan't wipe file '" + input + "'\n");
            return session.fail(exit_code::unknown_file);
        }
        session.say("\nFile " + input + " wiped and deleted. \n");
    }
    return exit_code::ok;
}

}  // namespace pgp26
