#pragma once
// After the key pair offer made the user's first key: the offer to make it
// the user's own key for PGP and Velkor, MyName in CONFIG.TXT. PGP takes
// "0x" and a key ID there, and a key ID is plain ASCII, which a name might
// not be (PGP 2.x refuses 8-bit characters and lines over 100 characters in
// its configuration).

#include <string>
#include <string_view>

namespace app {

// The text of `config` (CONFIG.TXT as it stands, possibly empty) with
// MyName set to `value` in double quotes: the first line that sets MyName
// (PGP's keyword, in any case, after any blanks) becomes the new line and
// any later one goes; without one the line is added at the end. The other
// lines stay as they are, with the file's line ends (CR LF when its first
// line has them, else LF); the text ends with a line end.
std::string config_with_my_name(std::string_view config, std::string_view value);

// Writes MyName = "VALUE" into the CONFIG.TXT at `path` (created when it is
// missing), replacing the file whole so that it is never left half
// written, with its mode kept. False, with the system's reason, when it
// cannot be read or written.
bool set_my_name_in_config(const std::string& path, std::string_view value, std::string& reason);

// When MyName is not set and the key data hold a key: shows that key,
// asks "Set MyName to this key? " (Y first) and on Yes writes MyName =
// "0xKEYID" into PGP's CONFIG.TXT and takes it as the run's own name; a
// box says why when the file cannot be written. On No nothing is written.
void offer_my_name();

}  // namespace app
