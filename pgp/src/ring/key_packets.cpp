/*
 * Steps from header to header by the stated body lengths without looking into a body, so an empty
 * ring counts as 0 keys.
 */
#include "ring/key_packets.hpp"

#include "openpgp/packet_header.hpp"

namespace pgp26 {

std::optional<std::size_t> primary_key_count(std::string_view ring) {
    constexpr int tag_public_key = 6;
    std::size_t keys = 0;
    std::size_t pos = 0;
    while (pos < ring.size()) {
        auto header = openpgp::read_header(ring, pos);
        // Partial and indeterminate lengths belong in messages, not in rings.
        if (!header || header->length != openpgp::BodyLength::fixed) return std::nullopt;
        std::size_t body = pos + header->header_size;
        // Comparing with the bytes left, instead of adding to body, keeps a huge stated size from
        // overflowing.
        if (header->body_size > ring.size() - body) return std::nullopt;
        if (header->tag == tag_public_key) ++keys;
        pos = body + header->body_size;
    }
    return keys;
}

}  // namespace pgp26
