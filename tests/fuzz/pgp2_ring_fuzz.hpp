#pragma once
// pgp's reader and writer of PGP 2.x rings: any bytes that read as a ring
// are written back byte for byte; the trust packets added and the trust
// bytes worked out again give a ring that reads again, with a trust packet
// after every key, user ID and certification. Shared by the libFuzzer
// target and the corpus replay of plain builds. Inputs are cut at 64 KiB.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pgp2/armor.hpp"
#include "pgp2/maintenance.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/ring_keys.hpp"

namespace pgp2_ring_fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline int run(const std::uint8_t* data, std::size_t size) {
    using namespace pgp26::pgp2;
    if (size > 65536) size = 65536;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)armor_head(input, 4096);
    auto ring = parse_ring(input);
    if (!ring) return 0;
    check(ring_bytes(*ring) == input);
    for (KeyBlock& block : ring->keys) {
        (void)key_of(block, {});
        add_missing_trust(block);
        check(block.key_trust.has_value());
        for (const UserIdEntry& uid : block.user_ids) {
            check(uid.entry.trust.has_value());
            for (const Entry& sig : uid.signatures)
                check(sig.trust.has_value());
        }
    }
    update_trust(*ring, {});
    auto again = parse_ring(ring_bytes(*ring));
    check(again.has_value() && again->keys.size() == ring->keys.size());
    return 0;
}

}  // namespace pgp2_ring_fuzz
