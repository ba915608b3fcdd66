/*
 * Runs the key generation dialogue: the engine may refuse first, then the modulus size, the user
 * ID and the pass phrase are gathered in that order, and only a full set reaches engine.generate.
 * Size and user ID come from the command line when given there, otherwise from a console question.
 * Failures after the refusal check go through keygen_error, so they share one message and exit
 * code.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "cli/exit_codes.hpp"
#include "keys/commands.hpp"
#include "keys/key_command.hpp"
#include "passphrases/passphrase.hpp"

namespace pgp26 {

namespace {

int keygen_error(const Session& session) {
    return command_error(session, "Keygen error.", exit_code::key_generation);
}

// 512, 768 and 1024-bit RSA keys are unsafe today: the menu offers 2048,
// 3072 and 4096 bits, and a number is kept within 2048..4096.
long chosen_bits(const std::string& answer) {
    // The menu digits are matched before any parsing, since as plain numbers 1, 2 and 3 would all
    // be raised to 2048.
    if (answer == "1") return 2048;
    if (answer == "2") return 3072;
    if (answer == "3") return 4096;
    char* end = nullptr;
    long bits = std::strtol(answer.c_str(), &end, 10);
    // Zero means no usable size: "2048x" stops at the x, and an empty answer, 0 or a negative
    // number is turned down too. A positive number is moved into range instead, so 1024 gives 2048
    // and 8192 gives 4096.
    if (answer.empty() || *end != '\0' || bits <= 0) return 0;
    return std::clamp(bits, 2048L, 4096L);
}

}  // namespace

int generate_key(Session& session, RingEngine& engine) {
    if (auto why = engine.refusal(KeyChange::generate)) {
        session.say(*why + "\aKeygen error. ");
        return session.fail(exit_code::key_generation);
    }
    const auto& plain = session.line.plain;
    long bits = 0;
    if (!plain.empty()) {
        bits = chosen_bits(plain[0]);
    } else {
        std::string answer = session.console->ask(
            "Pick your RSA key size:\n"
            "    1)  2048 bits- Standard grade, fast but less secure\n"
            "    2)  3072 bits- High grade, medium speed, medium security\n"
            "    3)  4096 bits- \"Military\" grade, slow, highest security\n"
            "Choose 1, 2, or 3, or enter desired number of bits: ");
        bits = chosen_bits(answer);
    }
    if (bits == 0) return keygen_error(session);
    session.say("\nGenerating an RSA key with a " + std::to_string(bits) + "-bit modulus.\n");

    std::string uid;
    if (session.line.user && !session.line.user->empty()) {
        uid = *session.line.user;
        session.say("\nGenerating RSA key-pair with UserID \"" + uid + "\".\n");
    } else {
        uid = session.console->ask(
            "\nYou need a user ID for your public key.  The desired form for this\n"
            "user ID is your name, followed by your E-mail address enclosed in\n"
            "<angle brackets>, if you have an E-mail address.\n"
            "For example:  John Q. Smith <12345.6789@compuserve.com>\n"
            "Enter a user ID for your public key: \n");
        if (uid.empty()) return keygen_error(session);
    }
    session.say(
        "\nYou need a pass phrase to protect your RSA secret key.\n"
        "Your pass phrase can be any sentence or phrase and may have many\n"
        "words, spaces, punctuation, or any other printable characters.\n");
    auto passphrase = read_new_passphrase(session);
    if (!passphrase) return keygen_error(session);
    session.say("\nNote that key generation is a lengthy process.\n");

    // An existing directory is left as it is, mode included; a new one is open to its owner alone.
    mkdir(session.pgp_path.c_str(), 0700);
    bool made = engine.generate(bits, uid, *passphrase);
    // Wiped before the result is looked at, so the failed return clears the pass phrase as well.
    wipe_secret(*passphrase);
    if (!made) return keygen_error(session);
    session.say("\a\nKey generation completed.\n");
    return exit_code::ok;
}

}  // namespace pgp26
