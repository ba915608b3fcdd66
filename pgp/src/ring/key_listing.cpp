/*
 * Builds the pieces of text that listings have in common, each appended to the caller's string as
 * whole lines, and turns a match count into its closing line and exit code. Signature marks must
 * already have gone through pgp_check_mark, since the lines under a signature depend on the mapped
 * letter.
 */
#include "ring/key_listing.hpp"

#include "cli/exit_codes.hpp"
#include "ring/keyring.hpp"
#include "ring/listing_format.hpp"

namespace pgp26 {

void append_line(std::string& out, std::string_view line) {
    out += line;
    out.push_back('\n');
}

// The pointers lead into key.user_ids, so they last only while the key stays in place and that
// list is unchanged.
std::vector<const UserId*> matching_user_ids(const Key& key, std::string_view search) {
    std::vector<const UserId*> out;
    for (const UserId& uid : key.user_ids) {
        if (user_id_matches(key, uid, search)) out.push_back(&uid);
    }
    return out;
}

void append_key_head(std::string& out, const Key& key, char mark, const UserId* user_id,
                     std::size_t revoked_indent) {
    append_key_head(out, key.key_id, key.bits, key.created, key.revoked, mark,
                    user_id != nullptr ? &user_id->text : nullptr, revoked_indent);
}

void append_key_head(std::string& out, std::uint64_t key_id, int bits, std::int64_t created,
                     bool revoked, char mark, const std::string* user_id,
                     std::size_t revoked_indent) {
    std::string_view text = user_id != nullptr ? std::string_view(*user_id) : "";
    const std::string id = short_key_id(key_id);
    if (!revoked) {
        append_line(out, key_line("pub", mark, bits, id, created, text));
        return;
    }
    append_line(out, key_line("pub", mark, bits, id, created, "*** KEY REVOKED ***"));
    // A revoked key without a user ID ends after the line with the revocation notice.
    if (user_id != nullptr) append_line(out, user_id_line(text, revoked_indent));
}

char pgp_check_mark(char gpg_check) {
    switch (gpg_check) {
        case '!':
            return '!';
        // gpg's '-' for a bad signature becomes '*'; letters not named here fall through to '?'.
        case '-':
            return '*';
        case '%':
            return '%';
        default:
            return '?';
    }
}

void append_checked_signature(std::string& out, char mark, std::uint64_t signer, bool known,
                              std::int64_t date, std::string_view name) {
    append_line(out, checked_signature_line(mark, short_key_id(signer), known, date,
                                            known ? name : std::string_view()));
    // An unknown signer gets neither a name nor an explanation, even if the mark is '*' or '%'.
    if (!known) return;
    if (mark == '*') append_line(out, check_failure_line("\a**** BAD SIGNATURE! ****"));
    if (mark == '%') append_line(out, check_failure_line("(Malformed or obsolete signature format)"));
}

std::string matching_keys_line(int matched) {
    return matched == 1 ? "1 matching key found.\n"
                        : std::to_string(matched) + " matching keys found.\n";
}

int listing_exit_code(std::string_view search, int matched) {
    // Tested before the count, so an empty ring listed whole still succeeds with zero matches.
    if (search.empty()) return exit_code::ok;
    if (matched == 0) return exit_code::no_match;
    return matched == 1 ? exit_code::ok : exit_code::alternate_success;
}

}  // namespace pgp26
