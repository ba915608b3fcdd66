/*
 * Sorts the arguments in one pass into option letters, option values, settings and plain
 * arguments. parse_command_line walks each option cluster letter by letter and stops at the first
 * unknown letter, returning the error beside what was gathered so far. Letters are folded to lower
 * case, both here and in count.
 */
#include "cli/command_line.hpp"

#include <cctype>
#include <string_view>

namespace pgp26 {

namespace {

constexpr std::string_view flag_letters = "abcdefgiklmprstvwx";
constexpr std::string_view key_command_letters = "acdegmrsvx";

int letter_index(char c) {
    return c - 'a';
}

char lower(char c) {
    // The cast matters because tolower is undefined for negative values other than EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

int CommandLine::count(char letter) const {
    char c = lower(letter);
    if (c < 'a' || c > 'z') return 0;
    return letter_count[static_cast<std::size_t>(letter_index(c))];
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CommandLine& line = result.line;
    // Kept across arguments, so the sub-command letter may open a later cluster: "-k -v" reads
    // like "-kv".
    bool next_is_key_command = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // The next argument is plain whatever it looks like.
            if (i + 1 < args.size()) line.plain.push_back(args[++i]);
            continue;
        }
        if (arg.size() >= 2 && arg[0] == '-') {
            for (std::size_t j = 1; j < arg.size(); ++j) {
                char c = lower(arg[j]);
                // A value letter takes the rest of its cluster, or else the next argument:
                // "-sofoo" counts s and sets the output to "foo". With nothing left the value is
                // empty. Tested before the sub-command, so "-ku name" sets the user and leaves
                // key_command at '\0'.
                if (c == 'o' || c == 'u' || c == 'z' || c == '@') {
                    std::string value;
                    if (j + 1 < arg.size()) {
                        value = arg.substr(j + 1);
                    } else if (i + 1 < args.size()) {
                        value = args[++i];
                    }
                    if (c == 'o') line.output = value;
                    if (c == 'u') line.user = value;
                    if (c == 'z') line.passphrases.push_back(value);
                    if (c == '@') line.recipient_files.push_back(value);
                    next_is_key_command = false;
                    break;
                }
                // Just the first letter after k is the sub-command; later ones are ordinary flags,
                // so "-kvv" gives key_command 'v' and counts v once. As h and ? are not
                // sub-commands, "-kh" ends in an error with after_k set.
                if (next_is_key_command) {
                    next_is_key_command = false;
                    if (key_command_letters.find(c) == std::string_view::npos) {
                        result.error = CommandLineError{arg[j], true};
                        return result;
                    }
                    line.key_command = c;
                    continue;
                }
                if (c == 'h' || c == '?') {
                    line.help = true;
                    continue;
                }
                if (flag_letters.find(c) == std::string_view::npos) {
                    result.error = CommandLineError{arg[j], line.key_mode};
                    return result;
                }
                // Skips the counter, so has('k') stays false; callers test key_mode instead.
                if (c == 'k') {
                    line.key_mode = true;
                    next_is_key_command = true;
                    continue;
                }
                ++line.letter_count[static_cast<std::size_t>(letter_index(c))];
            }
            continue;
        }
        if (!arg.empty() && arg[0] == '+') {
            line.settings.push_back(arg.substr(1));
            continue;
        }
        line.plain.push_back(arg);
    }
    return result;
}

}  // namespace pgp26
