/*
 * Turns command-line arguments, trust letters and typed answers into the values and sentences the
 * key commands work with. Functions that can end a command say why through the session and hand
 * back its exit code, while those that ask return the answer and leave acting on it to the caller.
 * Nothing here changes a ring; the only file written is the one for extracted keys.
 */
#include "keys/key_words.hpp"

#include "cli/exit_codes.hpp"
#include "files/names.hpp"
#include "files/output.hpp"
#include "files/reading.hpp"

namespace pgp26 {

EarlyExit key_file_argument(Session& session, std::string& key_file) {
    const auto& plain = session.line.plain;
    if (plain.empty()) {
        session.say("\aInvalid arguments.\n");
        return session.fail(exit_code::invalid_arguments);
    }
    key_file = plain[0];
    // The name as typed wins: with both "keys" and "keys.pgp" present, "keys" is used. A completed
    // name stays in key_file, so the caller and the message below both see "keys.pgp".
    if (!file_exists(key_file) && file_exists(key_file + ".pgp")) key_file += ".pgp";
    if (!readable_file(key_file)) {
        session.say("\n\aKey file '" + key_file + "' does not exist.\n");
        return session.fail(exit_code::key_file_not_found);
    }
    return {};
}

std::string validity_sentence(char validity) {
    switch (validity) {
        case 'f':
        case 'u':
            return "This key/userID association is fully certified.\n";
        case 'm':
            return "This key/userID association is marginally certified.\n";
        case 'n':
            return "This key/userID association is not trusted.\n";
        // Letters without a case of their own end up here, which is a weaker statement than 'n':
        // no certification was found, as opposed to a key that is expressly not trusted.
        default:
            return "This key/userID association is not certified.\n";
    }
}

std::string owner_sentence(char owner_trust) {
    switch (owner_trust) {
        case 'u':
            return "This user is ultimately trusted to certify other keys.\n";
        case 'f':
            return "This user is completely trusted to certify other keys.\n";
        case 'm':
            return "This user is generally trusted to certify other keys.\n";
        case 'n':
            return "This user is untrusted to certify other keys.\n";
        default:
            return {};
    }
}

std::string certification_word(const Signature& signature) {
    // A signature off the trust path is switched on '-', which no case matches, so it reads
    // "Questionable" whatever trust it carries. A trust of 'f' gives "Completely trusted" only
    // when on_trust_path is set.
    switch (signature.on_trust_path ? signature.trust : '-') {
        case 'u':
            return "Axiomatically trusted";
        case 'f':
            return "Completely trusted";
        case 'm':
            return "Generally trusted";
        case 'n':
            return "Untrusted";
        default:
            return "Questionable";
    }
}

void say_default_signer(const Session& session) {
    // For the command line it is enough that a user ID is present, while my_name counts only when
    // it holds text.
    bool named_signer = session.line.user || !session.settings.my_name.empty();
    if (named_signer) return;
    session.say(
        "\nA secret key is required to make a signature. \n"
        "You specified no user ID to select your secret key,\n"
        "so the default user ID and key will be the most recently\n"
        "added key on your secret keyring.\n");
}

void say_signer_not_on_ring(const Session& session, const std::string& ring) {
    // The user ID from the command line goes before my_name; with neither, the message shows empty
    // quotes.
    std::string who = session.line.user.value_or(session.settings.my_name);
    session.say("\nError: Key for signing userid '" + who +
                "'\ndoes not appear in public keyring '" + ring +
                "'.\nThus, a signature made with this key cannot be checked on this keyring.\n");
}

bool ask_disable_or_enable(Session& session, bool disabled) {
    // Yes means "change the state", not "disable": the caller has to pick enabling or disabling
    // from the same `disabled` value it passed in. Both questions default to no.
    return disabled ? session.console->ask_yes_no(
                          "\nKey is already disabled.\nDo you want to enable this key again "
                          "(y/N)? ",
                          false)
                    : session.console->ask_yes_no("\nDisable this key (y/N)? ", false);
}

std::string owner_trust_question(const std::string& user_id) {
    return "\nMake a determination in your own mind whether this key actually\n"
           "belongs to the person whom you think it belongs to, based on available\n"
           "evidence.  If you think it does, then based on your estimate of\n"
           "that person's integrity and competence in key management, answer\n"
           "the following question:\n\n"
           "Would you trust \"" +
           user_id +
           "\"\nto act as an introducer and certify other people's public keys to you?\n"
           "(1=I don't know. 2=No. 3=Usually. 4=Yes, always.) ? ";
}

std::optional<OwnerTrust> owner_trust_answer(const std::string& answer) {
    // Only the first character counts, so "4" and "4 always" both give complete. An empty answer
    // is switched on a NUL, which no case matches, and so leaves the trust alone.
    switch (answer.empty() ? '\0' : answer[0]) {
        case '1':
            return OwnerTrust::unknown;
        case '2':
            return OwnerTrust::untrusted;
        case '3':
            return OwnerTrust::marginal;
        case '4':
            return OwnerTrust::complete;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> extract_file_name(Session& session) {
    const auto& plain = session.line.plain;
    // A missing P2 and an empty one are treated alike: both lead to the question.
    std::string name = plain.size() > 1 ? plain[1] : std::string();
    if (name.empty()) {
        name = session.console->ask("\nExtract the above key into which file? ");
        if (name.empty()) return std::nullopt;
    }
    // With armor "bob.pgp" becomes "bob.asc"; without it "bob" becomes "bob.pgp" and "bob.txt"
    // keeps its own extension.
    return session.settings.armor ? replace_extension(name, ".asc")
                                  : default_extension(name, ".pgp");
}

bool write_extracted_keys(const Session& session, const std::string& name, const std::string& data,
                          bool armor) {
    // The data is written just as it comes. `armor` only decides whether the extra message
    // appears, so the caller must pass data that is already armored when it sets the flag.
    if (!write_output_file(name, data)) {
        session.say("\n\aCan't write file '" + name + "'\n");
        return false;
    }
    if (armor) session.say("\nTransport armor file: " + name + "\n");
    session.say("\nKey extracted to file '" + name + "'.\n");
    return true;
}

}  // namespace pgp26
