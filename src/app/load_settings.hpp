#pragma once
// Velkor's settings, learnt once at start-up from the environment, from the
// running program's own place and from PGP's configuration file CONFIG.TXT.
// The result is the one pgp_runner::Settings record.

#include <string_view>

#include "codec/fixed_text.hpp"

namespace app {

// The longest PGPPATH that is used: PGP's directory joined with the longest
// name the program puts behind it ("/pubring.pgp") must still fit a path.
constexpr std::size_t max_pgp_dir_length = codec::PathText::capacity - 12;

// Fills pgp_runner::settings() from the environment and CONFIG.TXT. Shows the
// environment error screen when PGPPATH is missing, and a box when no pgp
// program is found; leaves the screen blank (white on black, or cleared
// after that error screen).
void load_settings();

// The PGP program: the first executable "pgp" along PATH, else along
// PGPPATH; empty when there is none.
codec::PathText find_pgp_exe();

// The first executable regular file called `name` in the directories of a
// ":"-separated list, as it was built (directory + "/" + name). Empty
// entries name no directory and are skipped: the current directory is
// searched only when the list names it ("."). A candidate that does not fit
// a path is passed over.
codec::PathText search_directory_list(std::string_view name, std::string_view list);

// The folder in which the file choosers start by default, with its closing
// "/": the current directory at start-up, which is where a user keeps the
// files they work on (a DOS user kept them with the program). Empty when
// the current directory cannot be learnt.
codec::PathText program_directory();

// Reads the keys myname, velkorkeyfile, velkoreditor and velkormessagedir
// from a CONFIG.TXT into pgp_runner::settings(): each receives the part of a line
// behind its first double quote, without a closing double quote and without
// blanks at both ends. Keys match in any case; the name is turned into
// capitals, the three paths keep their case. A line without a double
// quote gives nothing. PGP's EncryptToSelf is read too, by PGP's own rules. Returns the number of the first line that named a
// key but whose value did not fit that key's field (the name holds 255
// characters, a path 4,096): it is ignored, never cut. 0 when there is none.
int read_config(std::string_view path);

}  // namespace app
