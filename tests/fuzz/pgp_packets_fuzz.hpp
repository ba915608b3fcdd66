#pragma once
// pgp's reader of message files: the kind of a file, its armor (and the
// armor checksum), its packets, and the split of a signed message with
// every compressed packet opened. No input may crash it, and nothing may
// inflate beyond the limit. Shared by the libFuzzer target and the corpus
// replay of plain builds. Inputs are cut at 64 KiB.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "messages/packets.hpp"

namespace pgp_packets_fuzz {

inline int run(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) size = 65536;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)pgp26::classify_message(input);
    (void)pgp26::armor_checksum_fails(input);
    std::string_view binary = input;
    auto armored = pgp26::dearmor(input);
    if (armored) binary = *armored;
    if (auto packets = pgp26::read_packets(binary)) {
        for (const pgp26::Packet& p : *packets) {
            if (p.raw.size() < p.body.size()) std::abort();
        }
    }
    pgp26::SplitResult split = pgp26::split_signed_message(binary);
    if (split.error == pgp26::SplitError::none &&
        split.message.literal.data.size() > pgp26::inflation_limit(binary.size()))
        std::abort();
    return 0;
}

}  // namespace pgp_packets_fuzz
