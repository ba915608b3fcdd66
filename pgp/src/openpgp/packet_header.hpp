// The one reader of OpenPGP packet headers, for messages and key rings
// alike: the old format of PGP 2.x (a length of 1, 2 or 4 bytes, or none:
// the body runs to the end of the data) and the new format (lengths of 1, 2
// or 5 bytes, and partial body lengths, whose body goes on in chunks).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pgp26::openpgp {

enum class BodyLength {
    fixed,    // the body has the given length
    partial,  // the body's first chunk has the given length; more chunks follow
    to_end,   // old format without length: the body is the rest of the data
};

struct PacketHeader {
    int tag = 0;
    bool new_format = false;
    std::size_t header_size = 0;  // the tag byte and the length bytes
    std::size_t body_size = 0;    // as the header gives it (it may run past the data)
    BodyLength length = BodyLength::fixed;
};

// The header at pos. std::nullopt when the byte there is not a packet tag or
// the header's own bytes run past the end of data; a body that runs past the
// end is the caller's to judge.
std::optional<PacketHeader> read_header(std::string_view data, std::size_t pos);

// A new-format length at pos, as a partial body's next chunk has it; pos
// moves past it. False when it runs past the end of data.
bool read_chunk_length(std::string_view data, std::size_t& pos, std::size_t& length,
                       bool& partial);

}  // namespace pgp26::openpgp
