// The meaning of PGP 2.x's trust bytes, and PGP's words for them.
//
// After a key: the owner trust in the low three bits (0 undefined, 1 unknown,
// 2 untrusted, 5 marginal, 6 complete, 7 ultimate), 0x20 disabled, 0x80 an
// own key that is an ultimately trusted introducer.
// After a user ID: its validity in the low two bits (0 undefined,
// 1 untrusted, 2 marginal, 3 complete); 0x80 "use it anyway" was answered.
// After a signature: the signer's owner trust in the low three bits, 0x40
// checked, 0x80 on a trust path from an ultimately trusted key.
#pragma once

#include <cstdint>
#include <string_view>

namespace pgp26::pgp2 {

namespace trust {

constexpr std::uint8_t owner_mask = 0x07;
constexpr std::uint8_t disabled = 0x20;
constexpr std::uint8_t buckstop = 0x80;

constexpr std::uint8_t owner_undefined = 0;
constexpr std::uint8_t owner_unknown = 1;
constexpr std::uint8_t owner_untrusted = 2;
constexpr std::uint8_t owner_marginal = 5;
constexpr std::uint8_t owner_complete = 6;
constexpr std::uint8_t owner_ultimate = 7;

constexpr std::uint8_t validity_mask = 0x03;
constexpr std::uint8_t validity_undefined = 0;
constexpr std::uint8_t validity_untrusted = 1;
constexpr std::uint8_t validity_marginal = 2;
constexpr std::uint8_t validity_complete = 3;
constexpr std::uint8_t approved_anyway = 0x80;

constexpr std::uint8_t signature_mask = 0x07;
constexpr std::uint8_t signature_checked = 0x40;
constexpr std::uint8_t signature_on_path = 0x80;

}  // namespace trust

// "undefined", "unknown", "untrusted", "<3>", "<4>", "marginal", "complete",
// "ultimate".
std::string_view owner_trust_word(std::uint8_t value);

// "undefined", "untrusted", "marginal", "complete".
std::string_view validity_word(std::uint8_t value);

// gpg's letters for the same values (as the message commands use them).
char owner_trust_letter(std::uint8_t value);
char validity_letter(std::uint8_t value);

}  // namespace pgp26::pgp2
