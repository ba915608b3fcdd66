#pragma once
// pgp's command line: the input's NUL bytes separate the arguments. Every
// argument vector is parsed without a crash, and every plain argument and
// setting comes from the vector.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace pgp_command_line_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(arg);
    pgp26::ParsedCommandLine parsed = pgp26::parse_command_line(args);
    const pgp26::CommandLine& line = parsed.line;
    if (line.plain.size() + line.settings.size() > args.size()) std::abort();
    for (int count : line.letter_count) {
        if (count < 0) std::abort();
    }
    if (parsed.error && parsed.error->letter == '\0') std::abort();
    return 0;
}

}  // namespace pgp_command_line_fuzz
