// The lines of PGP 2.6.3's key listings, column by column. Pure formatting:
// every function returns one line without its newline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pgp26 {

// "YYYY/MM/DD" in UTC, or ten blanks for a zero time.
std::string format_date(std::int64_t seconds);

// "Type Bits/KeyID    Date       User ID"
std::string listing_header();

// "pub  1024/5A3C19E7 1995/03/14 User ID": mark is col 4 (' ', '-', '?').
std::string key_line(std::string_view type, char mark, int bits, std::string_view key_id,
                     std::int64_t created, std::string_view text);

// A further user ID under a key line (indent 30: -kv; 32: under a revoked key in -kc).
std::string user_id_line(std::string_view text, std::size_t indent = 30);

// -kvv: "sig       5A3C19E7             Signer" (name already chosen).
std::string signature_line(std::string_view key_id, std::string_view signer);

// -kvc (and -ks). A PGP 2.x key's 32 digits as PGP 2.6.3 prints them
// (label in cols 13-29, sixteen pairs from col 31, two blanks between the
// halves); a 40-digit fingerprint with the label in cols 11-27, digits from
// col 30 in ten groups of four with two blanks between the fifth and the
// sixth.
std::string fingerprint_line(std::string_view fingerprint);

// The same without the indent, as the certify dialogues of -ka show it.
std::string certify_fingerprint_line(std::string_view fingerprint);

// The fingerprint digits alone, grouped as on the fingerprint line.
std::string grouped_fingerprint(std::string_view fingerprint);

// -kc check listing. With a known signer: date and name from col 32;
// otherwise the "unknown signator" text.
std::string checked_signature_line(char mark, std::string_view key_id, bool signer_known,
                                   std::int64_t date, std::string_view signer);

// The second line under a signature whose check failed (from col 32).
std::string check_failure_line(std::string_view message);

// -kc trust table.
std::string trust_header();
std::string trust_key_line(char mark, std::string_view key_id, std::string_view trust,
                           std::string_view validity, std::string_view text);
std::string trust_user_id_line(std::string_view validity, std::string_view text);
std::string trust_signature_line(bool on_trust_path, std::string_view trust,
                                 std::string_view signer);

// PGP's words for gpg's owner trust and validity letters.
std::string_view owner_trust_word(char gpg_trust);
std::string_view validity_word(char gpg_validity);

constexpr std::string_view unknown_signator = "(Unknown signator, can't be checked)";

}  // namespace pgp26
