#pragma once
// Velkor's settings, learnt once at start-up from the environment, from the
// running program's own place and from PGP's configuration file CONFIG.TXT.
// The result is the one pgp::Settings record.

#include <string_view>

#include "platform/fixed_text.hpp"

namespace app {

// The longest PGPPATH that is used: PGP's directory joined with the longest
// name the program puts behind it ("/pubring.pgp") must still fit a text.
constexpr std::size_t max_pgp_dir_length = platform::Text::capacity - 12;
// The longest program directory kept as the file choosers' start.
constexpr std::size_t max_program_directory_length = 67;

// Fills pgp::settings() from the environment and CONFIG.TXT. Shows the
// environment error screen when PGPPATH is missing; leaves the screen blank
// (white on black, or cleared after that error screen).
void load_settings();

// The PGP program: the first executable "pgp" along PATH, else along
// PGPPATH; empty when there is none.
platform::Text find_pgp_exe();

// The first executable regular file called `name` in the directories of a
// ":"-separated list, as it was built (directory + "/" + name). Empty
// entries name no directory and are skipped: the current directory is
// searched only when the list names it ("."). A candidate that does not fit
// a text is passed over.
platform::Text search_directory_list(std::string_view name, std::string_view list);

// The running program's directory with its closing "/"; empty when the
// program cannot learn its own path or when the directory is longer than
// max_program_directory_length.
platform::Text program_directory();

// Reads the keys myname, velkorkeyfile, velkoreditor and velkormessagedir
// from a CONFIG.TXT into pgp::settings(): each receives the part of a line
// behind its first double quote. Keys match in any case; the name is turned
// into capitals, the three paths keep their case. A line without a double
// quote gives nothing. Returns the number of the first line that named a
// key but was longer than a text holds (it is ignored), or 0.
int read_config(std::string_view path);

}  // namespace app
