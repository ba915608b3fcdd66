#pragma once
// Encrypting a message file for the chosen recipients: the four options,
// and PGP run with the argument string they make.

#include <cstdint>
#include <string_view>

namespace messages {

// Shows the options for the message file `path`, builds PGP's argument
// string from them, the file and the recipient string, and runs PGP unless
// the user left with Esc.
void encryption_options(std::string_view path);

// The options list's key callback: F1 explains the options, Esc leaves
// without running PGP.
void encryption_options_help(std::uint8_t& key, int highlighted);

}  // namespace messages
