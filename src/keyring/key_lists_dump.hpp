#pragma once
// A test hook: when the environment variable VELKOR_KEY_LISTS_DUMP names a
// file, every parse of the key listings writes the four key lists into it
// (the file is replaced), so that end-to-end tests can check what was
// parsed. Unset or empty, nothing is written.
//
// One record per line, fields separated by a tab; a tab, a backslash and
// every control character in a field are written as \t, \\ and \xNN:
//   layout        long | short | none
//   longest_name  N
//   fingerprint   key_id  fingerprint
//   key           number  key_id  user_id  email
//   trust         key_id  trust  validity  user_name
//   signature     key_id  signer_trust  signer_name

#include <string>

namespace keyring {

inline constexpr const char* key_lists_dump_variable = "VELKOR_KEY_LISTS_DUMP";

// The four lists in the form above.
std::string key_lists_text();
// Writes key_lists_text into the file the variable names, if it names one.
void dump_key_lists_if_asked();

}  // namespace keyring
