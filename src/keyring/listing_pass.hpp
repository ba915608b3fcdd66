#pragma once
// What the passes over the key listings share: how a listing is opened,
// how its header lines are passed over, and the small text tests.

#include <string>
#include <string_view>

#include "platform/text_file.hpp"

namespace keyring {

// Opens listing n (1 to 3) for a pass. When gathering failed or the file
// does not exist, `append_placeholder` is called and the result is false;
// a file that exists but does not open gives false too, with nothing added.
bool open_listing(platform::TextReader& reader, bool gathered_ok, int n,
                  void (*append_placeholder)());

// Reads the first three lines of a key view listing; each one missing shows
// the key data gathering error screen. Returns the third line (empty when
// it was missing).
std::string read_header_lines(platform::TextReader& reader);

// Reads lines up to the first one that contains "KeyID", or to the end.
void skip_to_check_header(platform::TextReader& reader);

// True when the line holds "pub" or "sec" anywhere (case matters).
bool is_key_line(std::string_view line);

// The text before the first occurrence of c; empty when c does not occur.
std::string_view before_first(std::string_view text, char c);

}  // namespace keyring
