#pragma once
// PGP's ASCII armor of a public key block, as a user pastes it: where the
// block stands in a text, whether its armor checks out (the radix-64, the
// CRC-24 checksum), and whether what it holds is public keys only.

#include <cstdint>
#include <string>
#include <string_view>

namespace codec {

// CRC-24 as OpenPGP's armor computes it (initial value 0xB704CE,
// polynomial 0x1864CFB).
std::uint32_t crc24(std::string_view bytes);

enum class ArmorVerdict {
    public_keys,   // a public key block whose armor checks out
    no_armor,      // no "-----BEGIN PGP ..." line
    secret_keys,   // a private (secret) key block, or secret keys inside a public one
    other_block,   // a message, a signature, or more than one block
    broken,        // the armor does not check out: no end line, bad radix-64, a bad header
    bad_checksum,  // the CRC-24 line does not match what the block holds
    not_keys,      // what the block holds is no public key
};

struct ArmorCheck {
    ArmorVerdict verdict = ArmorVerdict::no_armor;
    // For public_keys: the block from its BEGIN line to its END line, each
    // line with the blanks at its end left out and ended by LF. Text before
    // and after the block (a listing, a mail's words) is not part of it.
    std::string block;
};

// Looks for the one armored block in the text (lines ending in CR, LF or
// CR LF) and checks it: a "-----BEGIN PGP PUBLIC KEY BLOCK-----" line,
// optional "Name: value" header lines and an empty line, the radix-64
// lines, an optional "=" line of the CRC-24, and the matching END line;
// the data a sequence of whole OpenPGP packets, the first a public key,
// none a secret key. Text around the block may not hold another block.
ArmorCheck check_public_key_block(std::string_view text);

}  // namespace codec
