// What a key packet and a signature packet say, read from their bodies:
// PGP 2.x's version 2 and 3 packets, and OpenPGP's version 4 as far as pgp
// needs it (the version, the creation time, the signer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pgp26::openpgp {

// What a key packet says (version 2 and 3 are PGP 2.x's; 4 is OpenPGP's).
struct KeyFacts {
    bool readable = false;
    bool secret = false;
    int version = 0;
    int algorithm = 0;
    int bits = 0;                // of the RSA modulus (or the first number)
    std::int64_t created = 0;
    std::uint64_t key_id = 0;    // RSA: the low 64 bits of the modulus (v2/v3)
};
KeyFacts read_key_facts(int tag, std::string_view body);

// What a signature packet says.
struct SignatureFacts {
    bool readable = false;
    int version = 0;
    int sig_class = 0;
    std::int64_t created = 0;
    std::uint64_t signer = 0;
    int public_key_algorithm = 0;
    int hash_algorithm = 0;
};
SignatureFacts read_signature_facts(std::string_view body);

}  // namespace pgp26::openpgp
