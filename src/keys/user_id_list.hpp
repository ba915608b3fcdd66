#pragma once
// The persons of the key ring as the key browser and the recipient
// selection list them: each key's user ID cut before its e-mail address.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/fixed_text.hpp"
#include "keyring/key_ring.hpp"

namespace keys {

constexpr std::size_t entry_capacity = 23;
using UserIdEntry = codec::FixedText<entry_capacity>;

// The mark of an entry in the lists' mark column.
namespace entry_mark {
constexpr std::uint8_t none = 0, revoked = 'R', disabled = 'D';
}

struct UserIdList {
    // entry[i - 1] is the shown name of the i-th key of the key list, cut to
    // 23 characters, as screen cells. Entries that would look the same in
    // the names column show what tells them apart instead: the e-mail
    // address, else "0x" and the key ID.
    std::vector<UserIdEntry> entry;
    // mark[i - 1]: entry_mark::revoked for a revoked key, disabled for a
    // disabled one, none otherwise.
    std::vector<std::uint8_t> mark;
    int count = 0;        // valid entries; 0 means that there is no key data
    int names_width = 0;  // the key browser's names column, in cells (at most 23)
};

// The list of a key ring's keys (as many entries as key_count gives). The
// names column is the ring's longest name (at most 23 cells), or the
// longest entry when no user ID has a name before an address, widened to
// show the entries that tell look-alikes apart.
UserIdList make_user_id_list(const keyring::KeyRing& ring);

// The mark of entry `entry` (from 1); none for an entry that is not there.
std::uint8_t mark_of(const UserIdList& list, int entry);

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
