/*
 * Decodes the tag and length bytes in front of a packet body without copying any data. read_header
 * takes the tag byte and leaves new-format lengths to read_chunk_length, which can also be called
 * alone for the later chunks of a partial body.
 */
#include "openpgp/packet_header.hpp"

#include "openpgp/bytes.hpp"

namespace pgp26::openpgp {

// When this returns false, pos may already have moved past the first length byte.
bool read_chunk_length(std::string_view data, std::size_t& pos, std::size_t& length,
                       bool& partial) {
    partial = false;
    if (pos >= data.size()) return false;
    unsigned first = byte_at(data, pos++);
    if (first < 192) {
        length = first;
    } else if (first < 224) {
        if (pos >= data.size()) return false;
        // Bytes 200 and 16 give (8 << 8) + 16 + 192 = 2256.
        length = ((first - 192) << 8) + byte_at(data, pos++) + 192;
    } else if (first < 255) {
        // The low five bits are a power of two: 233 gives 1 << 9 = 512 bytes.
        length = std::size_t{1} << (first & 0x1F);
        partial = true;
    } else {
        if (data.size() - pos < 4) return false;
        length = static_cast<std::size_t>(big_endian(data, pos, 4));
        pos += 4;
    }
    return true;
}

std::optional<PacketHeader> read_header(std::string_view data, std::size_t pos) {
    if (pos >= data.size()) return std::nullopt;
    unsigned ctb = byte_at(data, pos);
    if ((ctb & 0x80) == 0) return std::nullopt;
    PacketHeader h;
    std::size_t at = pos + 1;
    if ((ctb & 0x40) != 0) {
        h.new_format = true;
        h.tag = static_cast<int>(ctb & 0x3F);
        bool partial = false;
        if (!read_chunk_length(data, at, h.body_size, partial)) return std::nullopt;
        if (partial) h.length = BodyLength::partial;
    } else {
        // For 0x99 the tag is 6 and the length type 1, so two length bytes follow.
        h.tag = static_cast<int>((ctb >> 2) & 0x0F);
        unsigned type = ctb & 0x03;
        if (type == 3) {
            h.length = BodyLength::to_end;
            h.body_size = data.size() - at;
        } else {
            std::size_t bytes = std::size_t{1} << type;
            if (data.size() - at < bytes) return std::nullopt;
            h.body_size = static_cast<std::size_t>(big_endian(data, at, bytes));
            at += bytes;
        }
    }
    h.header_size = at - pos;
    return h;
}

}  // namespace pgp26::openpgp
