#pragma once
// The persons of the key ring as the key browser and the recipient
// selection list them: each key's user ID cut before its e-mail address.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_text.hpp"

namespace keys {

constexpr std::size_t entry_capacity = 23;
using UserIdEntry = platform::FixedText<entry_capacity>;

struct UserIdList {
    // entry[i - 1] is the shown name of the i-th key of the key list, cut to
    // 23 characters, as screen cells; text[i - 1] the same characters as the
    // listing's bytes, for PGP's command line; key_id[i - 1] that key's ID.
    std::vector<UserIdEntry> entry;
    std::vector<std::string> text;
    std::vector<std::string> key_id;
    int count = 0;          // valid entries; 0 means that there is no key data
    int longest_entry = 0;  // in cells
};

// The one list of the run.
UserIdList& user_id_list();

// The name that the details panel shows for a user ID: the text before its
// first "<" without the character just before it (normally a blank); when
// that is empty, the first 40 characters of the user ID. As the user ID's
// bytes; `utf8` says that they are UTF-8 (characters are counted then).
std::string shown_name(std::string_view user_id, bool utf8 = false);
// The list entry of a user ID as its bytes: its shown name cut to 23
// characters.
std::string entry_text(std::string_view user_id, bool utf8 = false);
// The list entry of a user ID as screen cells.
UserIdEntry user_id_entry(std::string_view user_id, bool utf8 = false);

}  // namespace keys
