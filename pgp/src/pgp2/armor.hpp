// ASCII armor as PGP 2.x writes it: the label, an empty header, the data
// in base64 lines of 64 characters, the CRC-24 line, the end label.
#pragma once

#include <string>
#include <string_view>

namespace pgp26::pgp2 {

// label: "PUBLIC KEY BLOCK", ...; comment: an optional "Comment:" header.
std::string armored(std::string_view label, std::string_view data,
                    std::string_view comment = {});

}  // namespace pgp26::pgp2
