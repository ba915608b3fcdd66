// A GnuPG home of pgp's own for a listing that must not touch the user's:
// a private folder (0700 in $TMPDIR, removed with all it holds when it goes
// out of scope) with a ring of some of the user's key blocks, the user's
// gpg.conf, and, where validity and owner trust are wanted, a copy of the
// trust database. gpg reads the trust database record by record, which is
// most of what a listing costs; a listing that needs no trust runs with
// none (--trust-model always) and is many times cheaper.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/gpg.hpp"
#include "ring/ring_file.hpp"

namespace pgp26 {

class ScratchHome {
  public:
    // A home for gpg like `home` (same program and trust numbers); false
    // ok() when the folder cannot be made or the user's options name other
    // rings or another trust database (then only the user's home lists alike).
    explicit ScratchHome(const GpgHome& home);
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool ok() const { return !path_.empty(); }
    // The ring gpg lists: these byte ranges of the user's ring, or the
    // user's ring itself (read only).
    bool use_ranges(const std::string& ring, const std::vector<ByteRange>& ranges);
    void use_ring(const std::string& ring) { home_.ring = ring; }
    // A copy of the user's trust database; false when there is none to copy.
    bool copy_trust_database();

    // The gpg home to run in. Without the trust database's copy every call
    // gets --trust-model always (put in by run()).
    const GpgHome& home() const { return home_; }
    GpgResult run(GpgCall call) const;

  private:
    GpgHome home_;
    std::string user_home_;
    std::string path_;
    bool with_trust_ = false;
};

// Whether gpg's status of a listing made in a scratch home with the trust
// database's copy is the user's: the "tru" record shows the database up to
// date and built with pgp's trust model and numbers (otherwise gpg, in the
// user's home, would build it again first).
bool trust_record_is_current(std::string_view listing);

// Whether the user's options change how gpg uses its trust database
// (keys trusted by an option, another lowest certification level, a faked
// time): then only gpg itself says what a listing's trust is.
bool options_set_trust(const GpgHome& home);

// The fingerprints of the keys in a listing made with --with-keygrip one of
// whose keygrips ("grp" records after their "pub" or "sub") names a key file
// in the user's home: what gpg-agent answers for HAVEKEY, which is what
// makes gpg mark a key as having a secret part.
std::vector<std::string> keys_with_key_files(std::string_view listing, const std::string& home);

}  // namespace pgp26
