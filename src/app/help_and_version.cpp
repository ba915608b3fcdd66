/*
 * Recognises the command lines that ask for a text or name a file that is not there, and builds
 * the texts. Nothing is printed here: each function returns its result to the caller.
 * missing_file_message asks info_request first, so an option is not reported as a missing file.
 */
#include "app/help_and_version.hpp"

#include "platform/file_content.hpp"
#include "platform/files.hpp"

namespace app {

InfoRequest info_request(const std::vector<std::string>& args) {
    // Zero arguments or several give none, which also makes args[0] valid below.
    if (args.size() != 1) return InfoRequest::none;
    const std::string& arg = args[0];
    InfoRequest request = InfoRequest::none;
    if (arg == "--help" || arg == "-h") request = InfoRequest::help;
    if (arg == "--version") request = InfoRequest::version;
    // The disk is asked only once the argument has matched an option.
    if (request != InfoRequest::none && platform::file_exists(arg)) return InfoRequest::none;
    return request;
}

std::string missing_file_message(const std::vector<std::string>& args) {
    // "crc" is a command word, so it is never reported as missing. An absent a.pgp gives "velkor:
    // a.pgp: No such file or directory".
    if (args.size() != 1 || args[0] == "crc" || info_request(args) != InfoRequest::none) return {};
    // Anything of that name counts (a link that leads nowhere too): the
    // decryption says itself what it cannot do with it.
    if (platform::name_taken(args[0])) return {};
    return "velkor: " + args[0] + ": No such file or directory";
}

std::string_view release() {
    return VELKOR_RELEASE;
}

std::string help_text() {
    // The part on files named like an option describes info_request; change both together.
    return "Usage: velkor            the title screen, then the main menu\n"
           "       velkor FILE       decrypt FILE (check its signature) and end\n"
           "       velkor crc        check that the program file is intact\n"
           "       velkor --help     this text (also -h)\n"
           "       velkor --version  the version\n"
           "\n"
           "Velkor is a full-screen, menu-driven front end for PGP 2.x in a terminal\n"
           "of 80x25 or more. It runs the program \"pgp\" for every action; it does no\n"
           "cryptography itself. Two or more arguments are ignored (the menu starts).\n"
           "A file called --help, -h or --version in the current directory is\n"
           "decrypted like any other FILE, and this text is not shown.\n"
           "\n"
           "Environment:\n"
           "  PGPPATH   PGP's directory: the key rings and config.txt\n"
           "  PATH      searched for pgp (then PGPPATH is)\n"
           "  TERM      the terminal's type; NO_COLOR (not empty): the monochrome screen\n"
           "\n"
           "Velkor's keys in $PGPPATH/config.txt (values in double quotes):\n"
           "  MyName           your user ID, to recognise your own keys\n"
           "  VelkorKeyFile    the public key ring shown (default $PGPPATH/pubring.pgp)\n"
           "  VelkorEditor     the editor of new messages (\"velkor\": the built-in one)\n"
           "  VelkorMessageDir the directory in which the file choosers start\n"
           "\n"
           "More in velkor(1); PGP itself in pgp(1).\n";
}

std::string version_text() {
    // The view is copied into a string because + needs one to join it with the literals.
    return "Velkor " + std::string(release()) + " - an interactive front end for PGP 2.x\n";
}

}  // namespace app
