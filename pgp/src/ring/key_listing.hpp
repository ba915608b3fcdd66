// What every key listing shares, whichever ring it comes from (gpg's
// listing of an OpenPGP ring, a PGP 2.x ring read by pgp itself, a key
// file): a key's first lines, a checked signature with what a bad one gets
// under it, the count of matching keys and the exit code of a search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/colons.hpp"

namespace pgp26 {

// Adds a line and its newline.
void append_line(std::string& out, std::string_view line);

// The user IDs of the key that match the search (every one for an empty
// search), in the key's order.
std::vector<const UserId*> matching_user_ids(const Key& key, std::string_view search);

// A key's first lines: its "pub" line with the user ID; for a revoked key
// "*** KEY REVOKED ***" there and the user ID on a line of its own (indented
// by revoked_indent: 30, or 32 in -kc). A key without user ID (nullptr)
// gets the key line alone.
void append_key_head(std::string& out, const Key& key, char mark, const UserId* user_id,
                     std::size_t revoked_indent = 30);
// The same from the key's parts (user_id nullptr: none).
void append_key_head(std::string& out, std::uint64_t key_id, int bits, std::int64_t created,
                     bool revoked, char mark, const std::string* user_id,
                     std::size_t revoked_indent = 30);

// PGP's mark for gpg's check letter of a signature: '!' good, '*' bad,
// '%' malformed or of an unsupported kind, '?' not checked.
char pgp_check_mark(char gpg_check);

// A signature line of -kc; a known signer's bad or malformed signature gets
// PGP's line under it.
void append_checked_signature(std::string& out, char mark, std::uint64_t signer, bool known,
                              std::int64_t date, std::string_view name);

// "1 matching key found." or "N matching keys found.", with the newline.
std::string matching_keys_line(int matched);

// A listing's exit code: 0 for the whole ring; for a search 0 for one
// match, 1 for several, 67 for none.
int listing_exit_code(std::string_view search, int matched);

}  // namespace pgp26
