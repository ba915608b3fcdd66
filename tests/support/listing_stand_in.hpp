#pragma once
// A stand-in for PGP's listings: a program "pgp" in DIR/bin that prints the
// listings of one fixture set of tests/unit/keyring/listings/ for -kv, -kc
// and -kvc, and records each call (its words in brackets) in DIR/bin/calls.
// A test may replace DIR/bin/kv.txt, kc.txt or kvc.txt, or the program.

#include <string>

#include "support/temp_dir.hpp"

namespace velkor_test {

// A file of tests/unit/keyring/listings/, such as "pgp-2.6.3i/kv.txt".
std::string listing_fixture(const std::string& name);

// Writes the stand-in; returns its path.
std::string write_listing_stand_in(const TempDir& dir, const std::string& set = "pgp-2.6.3i");

// The same stand-in as genuine PGP 2.6.3i behaves when its check (-kc)
// finds trust values to bring up to date: after the listing it prints
//   1 "trust parameter(s)" need to be changed.
//   Continue with 'RING' (Y/n)?
// on standard output and reads the answer from the terminal (/dev/tty);
// with no controlling terminal it says "cannot open tty, using stdin" on
// standard error and reads standard input. At the end of the input, or on
// N, it leaves the ring as it was and exits 1; on Y (or an empty answer)
// it says "Update public keyring 'RING' (Y/n)? " and, on Y again, notes
// the update in DIR/bin/updated, after which -kc asks nothing. For each
// -kc it appends to DIR/bin/facts one line: "leader" or "member" (whether
// it leads a session of its own), "tty=N" (its controlling terminal, 0
// for none) and "stdin=" where its standard input leads. A test without a
// terminal of its own sets STAND_IN_ANSWER for what the terminal would
// answer when the check runs on the console.
std::string write_asking_stand_in(const TempDir& dir, const std::string& set = "pgp-2.6.3i");

}  // namespace velkor_test
