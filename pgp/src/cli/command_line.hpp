// PGP 2.6.x's own argument loop: clusters of one-letter options, -k with its
// sub-command letter, -o/-u/-z values, +keyword=value settings, "--", and
// plain arguments kept in order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pgp26 {

struct CommandLine {
    // How often each option letter a..z was given (the -k sub-command letter
    // itself is not counted here).
    std::array<int, 26> letter_count{};
    bool help = false;                         // -h or -?
    bool key_mode = false;                     // -k seen
    char key_command = '\0';                   // the letter right after -k, '\0' for -k alone
    std::optional<std::string> output;         // -o
    std::optional<std::string> user;           // -u
    std::vector<std::string> passphrases;      // -z, in order
    std::vector<std::string> recipient_files;  // -@
    std::vector<std::string> settings;         // +keyword[=value], in order
    std::vector<std::string> plain;            // P1, P2, ...

    int count(char letter) const;
    bool has(char letter) const { return count(letter) > 0; }
};

struct CommandLineError {
    char letter = '\0';    // the unknown option letter
    bool after_k = false;  // it came after -k: PGP then shows the key help
};

struct ParsedCommandLine {
    CommandLine line;
    std::optional<CommandLineError> error;
};

ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace pgp26
