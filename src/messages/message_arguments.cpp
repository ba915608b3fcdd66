/*
 * Translates option marks into PGP command-line text and derives the plaintext's name from the
 * ciphertext's, without touching the screen or running anything.
 */
#include "messages/message_arguments.hpp"

namespace messages {

pgp_runner::ArgumentString encryption_arguments(const OptionMarks& marked, std::string_view path,
                                         std::string_view recipients) {
    std::string options = "-at";
    if (marked[0]) options += 's';
    if (marked[1]) options += 'w';
    if (marked[2]) options += 'm';
    if (marked[3]) {
        options += " +clearsig=on";
        // Position 1 is just after the "-". With signing marked too, "-ats +clearsig=on" becomes
        // "-sats +clearsig=on".
        options.insert(1, 1, 's');  // also when signing added one already
    } else {
        options += 'e';
    }
    pgp_runner::ArgumentString arguments(options);
    arguments += " ";
    arguments.add_file(path);
    arguments += " ";
    arguments += recipients;
    return arguments;
}

pgp_runner::ArgumentString decryption_arguments(const OptionMarks& marked, std::string_view path) {
    std::string options = "-";
    if (marked[0]) options += 'd';
    if (marked[1]) options += 'p';
    if (marked[2]) options += 'b';
    if (marked[3]) options += 'm';
    // With no marks the result is a blank and the file, such as " letter.asc".
    if (options == "-") options.clear();  // no lone "-"
    pgp_runner::ArgumentString arguments(options);
    arguments += " ";
    arguments.add_file(path);
    return arguments;
}

std::string plaintext_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot before the last component belongs to a directory: in ~/.pgp/letter the dot is at 2 and
    // the component starts at 7, so the result is empty. Equality covers a name such as .letter.
    if (dot == std::string_view::npos || dot <= start) return {};
    return std::string(path.substr(0, dot));
}

}  // namespace messages
