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

}  // namespace velkor_test
