#pragma once
// pgp's one reader of OpenPGP data and what is built on it: the kind of a
// message file, its armor (and the armor checksum), its packets (every
// header form), the split of a signed message with every compressed packet
// opened; and a PGP 2.x key ring, which must write back byte for byte and,
// with its trust packets added and its trust bytes worked out again, read
// again with a trust packet after every key, user ID and certification. No
// input may crash it, and nothing may inflate beyond the limit. Shared by
// the libFuzzer target and the corpus replay of plain builds. Inputs are
// cut at 64 KiB.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "messages/packets.hpp"
#include "openpgp/armor.hpp"
#include "openpgp/packet_header.hpp"
#include "pgp2/maintenance.hpp"
#include "pgp2/ring_file.hpp"
#include "pgp2/ring_keys.hpp"

namespace openpgp_fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline void messages(std::string_view input) {
    (void)pgp26::classify_message(input);
    (void)pgp26::openpgp::armor_checksum_fails(input);
    (void)pgp26::openpgp::dearmor_all(input, "PUBLIC KEY BLOCK");
    std::string_view binary = input;
    auto armored = pgp26::openpgp::dearmor(input);
    if (armored) binary = *armored;
    for (std::size_t pos = 0; pos < binary.size(); ++pos) {
        auto header = pgp26::openpgp::read_header(binary, pos);
        if (header) check(header->header_size >= 1 && header->header_size <= 6);
    }
    if (auto packets = pgp26::read_packets(binary)) {
        for (const pgp26::Packet& p : *packets)
            check(p.raw.size() >= p.body.size());
    }
    pgp26::SplitResult split = pgp26::split_signed_message(binary);
    check(split.error != pgp26::SplitError::none ||
          split.message.literal.data.size() <= pgp26::inflation_limit(binary.size()));
}

inline void ring(std::string_view input) {
    using namespace pgp26::pgp2;
    auto ring = parse_ring(input);
    if (!ring) return;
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
    update_trust(*ring, {}, {});
    auto again = parse_ring(ring_bytes(*ring));
    check(again.has_value() && again->keys.size() == ring->keys.size());
}

inline int run(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) size = 65536;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    messages(input);
    ring(input);
    return 0;
}

}  // namespace openpgp_fuzz
