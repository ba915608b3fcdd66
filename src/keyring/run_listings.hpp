#pragma once
// The PGP runs that produce the three key listings, and reading them back:
// PGP runs three times, its standard output going into the listing files
// of the PGP directory; the files are read into memory and wiped at once,
// so that no listing outlives the gathering.

#include <string>

#include "keyring/key_ring.hpp"

namespace keyring {

// What the runs need from the settings.
struct ListingRun {
    std::string pgp_exe;   // the PGP program
    std::string pgp_dir;   // where the listing files are written
    std::string key_ring;  // the public key ring; empty gives PGP no ring argument
};

// How the runs went.
struct ListingRuns {
    bool started = false;  // all three runs could be started
    // Why PGP's listing failed, when its exit status says so (a full disk,
    // a ring it cannot read, a signal); empty when all three succeeded.
    std::string failure;
    [[nodiscard]] bool ok() const { return started && failure.empty(); }
};

// Runs PGP as
//   pgp -kv  * RING   > PGPDIR/OUTPUT.1
//   pgp -kc  * RING   > PGPDIR/OUTPUT.2
//   pgp -kvc * RING   > PGPDIR/OUTPUT.3
// each started directly with its argument vector (no batch file, no
// command interpreter, so that nothing in the ring path or the directory
// can change what runs). A run that cannot be started, or that fails,
// ends the batch. With no PGP directory nothing runs.
//
// A listing has failed when PGP ends by a signal, or with an exit code
// that PGP gives only for an error: anything but 0 and 1 for -kv and -kvc
// (1 means that more than one key matched, which "*" asks for), anything
// but 0 for -kc.
ListingRuns run_listing_batch(const ListingRun& run);

// Reads the three listing files as they stand, then wipes them. Of the key
// check listing only its trust table is kept (from the table's header line
// on), which is all that its passes read.
Listings read_listings(std::string_view pgp_dir, bool gathered_ok);

}  // namespace keyring
