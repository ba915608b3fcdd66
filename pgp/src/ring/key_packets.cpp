#include "ring/key_packets.hpp"

namespace pgp26 {

std::optional<std::size_t> primary_key_count(std::string_view ring) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(ring[at]); };
    std::size_t keys = 0;
    std::size_t pos = 0;
    while (pos < ring.size()) {
        unsigned ctb = byte(pos);
        if ((ctb & 0x80) == 0) return std::nullopt;
        int tag = 0;
        std::size_t body = 0;
        std::size_t length = 0;
        if ((ctb & 0x40) != 0) {
            tag = static_cast<int>(ctb & 0x3f);
            if (pos + 1 >= ring.size()) return std::nullopt;
            unsigned first = byte(pos + 1);
            if (first < 192) {
                length = first;
                body = pos + 2;
            } else if (first < 224) {
                if (pos + 2 >= ring.size()) return std::nullopt;
                length = ((first - 192) << 8) + byte(pos + 2) + 192;
                body = pos + 3;
            } else if (first == 255) {
                if (pos + 5 >= ring.size()) return std::nullopt;
                length = (std::size_t{byte(pos + 2)} << 24) | (std::size_t{byte(pos + 3)} << 16) |
                         (std::size_t{byte(pos + 4)} << 8) | byte(pos + 5);
                body = pos + 6;
            } else {
                return std::nullopt;  // partial lengths belong in messages, not in rings
            }
        } else {
            tag = static_cast<int>((ctb >> 2) & 0x0f);
            unsigned type = ctb & 3;
            if (type == 3) return std::nullopt;  // no length: not in a ring
            std::size_t size = std::size_t{1} << type;
            if (pos + size >= ring.size()) return std::nullopt;
            for (std::size_t i = 0; i < size; ++i)
                length = (length << 8) | byte(pos + 1 + i);
            body = pos + 1 + size;
        }
        if (length > ring.size() - body) return std::nullopt;
        if (tag == 6) ++keys;
        pos = body + length;
    }
    return keys;
}

}  // namespace pgp26
