#pragma once
// pgp's listing of a ring in a GnuPG home, with gpg itself reading the ring
// (one run per input, in a home of this process's own): any bytes give
// either the whole ring, one listed key for every key packet of the file,
// or a clean error that says why; never a part of the ring taken for all of
// it. Inputs are cut at 64 KiB.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/session.hpp"
#include "ring/key_packets.hpp"
#include "ring/keyring.hpp"

namespace gpg_ring_fuzz {

// The home: made at the first input, removed when the process ends.
struct Home {
    std::string dir;
    Home() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gpg-ring-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
    }
    ~Home() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

inline int run(const std::uint8_t* data, std::size_t size) {
    static Home home;
    if (size > 65536) size = 65536;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string ring = home.dir + "/ring.pgp";
    std::ofstream(ring, std::ios::binary | std::ios::trunc) << bytes;
    pgp26::Session session;
    session.pgp_path = home.dir;
    session.default_ring = ring;
    pgp26::RingListing listing = pgp26::list_ring(session, ring, pgp26::Listing::keys);
    if (listing.gpg_missing) return 0;  // no gpg here: nothing to learn
    if (listing.ok) {
        auto held = pgp26::primary_key_count(bytes);
        if (!held || *held != listing.keys.size()) std::abort();
    } else if (listing.error.empty() || !listing.keys.empty()) {
        std::abort();
    }
    return 0;
}

}  // namespace gpg_ring_fuzz
