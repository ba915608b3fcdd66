#pragma once
// `velkor --help`, `-h` and `--version`: the texts, and whether the command
// line asks for one of them; and the one file to decrypt that does not
// exist. They are printed before the terminal is taken over, so the
// terminal's modes stay as they were.

#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class InfoRequest { none, help, version };

// What a command line asks for: help for the single argument "--help" or
// "-h", the version for "--version", and none otherwise. A file of that
// exact name in the current directory is a file to decrypt like any other,
// so it gives none.
InfoRequest info_request(const std::vector<std::string>& args);

// The line for a command line that names one file to decrypt which does
// not exist ("velkor: FILE: No such file or directory"), said on the
// standard error before the terminal is touched; empty for every other
// command line (a name that exists, even one that cannot be read, goes on
// to the decryption as before).
std::string missing_file_message(const std::vector<std::string>& args);

// The release, as the title screen shows it.
std::string_view release();

// The usage summary printed by --help and -h.
std::string help_text();

// The line printed by --version.
std::string version_text();

}  // namespace app
