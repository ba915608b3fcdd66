// What an encryption or signing run is to make, who takes part, and how the
// making went: shared by the gpg 2.2 and the PGP 2.x (gpg1) ways of making it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/colons.hpp"
#include "bridge/gpg.hpp"

namespace pgp26 {

enum class Product { encrypted, signed_message, clear_signed, detached, conventional };

struct Plan {
    Product product = Product::encrypted;
    bool sign = false;
    bool armor = false;
    bool text = false;
    bool eyes_only = false;
    std::string input;
    std::string output;
    bool to_stdout = false;  // -o -
    std::string extension;
};

struct Recipient {
    std::string fingerprint;
    bool approved_anyway = false;  // not fully valid, and the user said yes
};

// Who takes part: the signer, the recipients, or the conventional pass phrase.
struct Parties {
    const Key* signer = nullptr;
    std::vector<Recipient> recipients;
    std::optional<std::string> conventional_phrase;
};

struct Production {
    GpgResult result;
    bool unlocked = true;  // false: the signer's pass phrase was not given
};

}  // namespace pgp26
