// ASCII armor as PGP 2.x writes it: the label, an empty header, the data
// in base64 lines of 64 characters, the CRC-24 line, the end label.
#pragma once

#include <string>
#include <string_view>

namespace pgp26::pgp2 {

// label: "PUBLIC KEY BLOCK", ...; comment: an optional "Comment:" header.
std::string armored(std::string_view label, std::string_view data,
                    std::string_view comment = {});

// The first bytes (at most `limit`) of the first armor block in text,
// decoded without reading the rest or checking its sum: enough to see
// what the first packets are. Empty when there is no armor block.
std::string armor_head(std::string_view text, std::size_t limit);

}  // namespace pgp26::pgp2
