#pragma once
// The PGP runs that produce the three key listings, and reading them back:
// PGP runs three times, its standard output going into the listing files
// of the PGP directory; the files are read into memory and wiped at once,
// so that no listing outlives the gathering.

#include <functional>
#include <string>
#include <string_view>

#include "keyring/key_ring.hpp"

namespace keyring {

// What the runs need from the settings.
struct ListingRun {
    std::string pgp_exe;   // the PGP program
    std::string pgp_dir;   // where the listing files are written
    std::string key_ring;  // the public key ring; empty gives PGP no ring argument
    // Called after each of the runs (PGP may have written on the console).
    std::function<void()> after_each_run = {};
};

// How the runs went.
struct ListingRuns {
    bool started = false;  // all three runs could be started
    // Why PGP's listing failed, when its exit status says so (a full disk,
    // a ring it cannot read, a signal); empty when all three succeeded.
    std::string failure;
    // When the check listing ends with PGP's maintenance question ("N
    // "trust parameter(s)" need to be changed." and "Continue with 'RING'
    // (Y/n)? ", or "N "trust parameter(s)" changed." and "Update public
    // keyring 'RING' (Y/n)? "), which found no terminal and so was answered
    // No: PGP's line
    // that counts the trust values. The listing before the question is
    // whole, and PGP's exit code for the declined update is no failure.
    std::string check_question;
    [[nodiscard]] bool ok() const { return started && failure.empty(); }
};

// Runs PGP as
//   pgp -kv  * RING   > PGPDIR/OUTPUT.1
//   pgp -kc  * RING   > PGPDIR/OUTPUT.2
//   pgp -kvc * RING   > PGPDIR/OUTPUT.3
// each started directly with its argument vector (no batch file, no
// command interpreter, so that nothing in the ring path or the directory
// can change what runs), and without a terminal: a PGP that would ask a
// question on the terminal (genuine PGP 2.6.3i's maintenance question in
// -kc) finds none and reads its answer from an empty input, instead of
// waiting for ever behind the wait box. A run that cannot be started, or
// that fails, ends the batch. With no PGP directory nothing runs.
//
// A listing has failed when PGP ends by a signal, or with an exit code
// that PGP gives only for an error: anything but 0 and 1 for -kv and -kvc
// (1 means that more than one key matched, which "*" asks for), anything
// but 0 for -kc, unless its listing ends with the maintenance question
// (then PGP's code only says that the update was declined).
ListingRuns run_listing_batch(const ListingRun& run);

// run_listing_batch, with each listing read as soon as its run has left it
// (the first two on a thread of their own while the next run goes on), its
// file wiped at once: the listings that read_listings would give after the
// batch, the files gone.
Listings gather_listings(const ListingRun& run, ListingRuns& runs);

// Where PGP's maintenance question stands at the end of a check listing
// (the empty line before its count line); npos when the listing does not
// end with it.
std::size_t maintenance_question_at(std::string_view check_listing);

// Reads the three listing files as they stand, then wipes them. Of the key
// check listing only its trust table is kept (from the table's header line
// on, up to a maintenance question after it), which is all that its passes
// read.
Listings read_listings(std::string_view pgp_dir, bool gathered_ok);

}  // namespace keyring
