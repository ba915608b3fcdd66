/*
 * Translates trust bytes into words and letters by table lookup. Each mask drops the flag bits and
 * keeps the index inside its table: key byte 0x86 gives index 6, "complete" or 'f'.
 */
#include "pgp2/trust_bytes.hpp"

namespace pgp26::pgp2 {

std::string_view owner_trust_word(std::uint8_t value) {
    static constexpr std::string_view words[8] = {"undefined", "unknown",  "untrusted",
                                                  "<3>",       "<4>",      "marginal",
                                                  "complete",  "ultimate"};
    return words[value & trust::owner_mask];
}

std::string_view validity_word(std::uint8_t value) {
    static constexpr std::string_view words[4] = {"undefined", "untrusted", "marginal",
                                                  "complete"};
    return words[value & trust::validity_mask];
}

char owner_trust_letter(std::uint8_t value) {
    // The unnamed values 3 and 4 share '-' with undefined, so the letter cannot be turned back
    // into the byte.
    static constexpr char letters[8] = {'-', 'q', 'n', '-', '-', 'm', 'f', 'u'};
    return letters[value & trust::owner_mask];
}

char validity_letter(std::uint8_t value) {
    static constexpr char letters[4] = {'-', 'n', 'm', 'f'};
    return letters[value & trust::validity_mask];
}

}  // namespace pgp26::pgp2
