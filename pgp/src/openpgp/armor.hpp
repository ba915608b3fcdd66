// ASCII armor, read and written: "-----BEGIN PGP ...-----", header lines,
// an empty line, radix-64 lines, the "=XXXX" checksum line, the end line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pgp26::openpgp {

// The first armor header line ("-----BEGIN PGP ...-----") at the start of
// a line of text; empty when there is none.
std::string_view armor_label(std::string_view text);

// The binary content of the first armor block in text (a text cut short
// gives what it holds). std::nullopt when there is no block or its lines
// hold other characters. The checksum is not looked at.
std::optional<std::string> dearmor(std::string_view text);

// True when the first armor block (the signature block of a clear-signed
// text) has a checksum line that does not match its content. A block
// without a checksum line passes, as in OpenPGP.
bool armor_checksum_fails(std::string_view text);

// The content of every armor block in text whose label is `label` ("PUBLIC
// KEY BLOCK"), joined. std::nullopt when one of them is damaged (a wrong
// checksum, characters that are not radix-64) or there is none.
std::optional<std::string> dearmor_all(std::string_view text, std::string_view label);

// Armor as PGP 2.x writes it. label: "PUBLIC KEY BLOCK", ...; comment: an
// optional "Comment:" header.
std::string armored(std::string_view label, std::string_view data,
                    std::string_view comment = {});

}  // namespace pgp26::openpgp
