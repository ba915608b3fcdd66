#pragma once
// Find in a list of the ring's keys (the key browser, recipient selection):
// "/" or Ctrl-F opens a "Find: " field on row 25. As the text is typed, the
// list's highlight goes to the first key at or after the one where the find
// started whose user ID, e-mail address, key ID or fingerprint (blanks left
// out) contains it, without regard to case, from the end round to the
// first. Enter keeps the highlight there, Esc (or the right button) puts it
// back; Ctrl-N goes on to the next match, in the field or after it (then
// with the text of the last find). When no key matches, the field says "not
// found" and the highlight stays. Another key closes the field, keeping the
// highlight, and then does its own work. Row 25 is put back as it was when
// the field closes.

#include <vector>

#include "keyring/key_ring.hpp"
#include "screen/tag_list.hpp"

namespace keys {

// Adds find to the tag list's callbacks as they are set now (the key
// callback and highlight_moved are wrapped: keys the find does not take, and
// every move, still reach them), for a list whose entries are the keys of
// `ring` in order, or, with `shown`, the keys (*shown)[0], (*shown)[1], ...
// (numbers from 1). The ring and the shown keys must outlive the list's
// run. The field stands on `field_row`.
void add_find(screen::TagListSettings& settings, const keyring::KeyRing& ring,
              const std::vector<int>* shown = nullptr, int field_row = 25);

}  // namespace keys
