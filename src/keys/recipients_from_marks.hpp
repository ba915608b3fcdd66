#pragma once
// The recipient string from the check marks of the last list of persons.

#include <functional>

#include "keys/recipient_string.hpp"
#include "keys/user_id_list.hpp"

namespace keys {

// Fills `recipients` with the entries whose check mark `marked(i)` (i from
// 1) is set, in list order. When they do not all fit, an error box says so,
// `recipients` is left empty and the result is false.
bool recipients_from_marks(const UserIdList& list, RecipientString& recipients,
                           const std::function<bool(int)>& marked);
// The same with the check marks of the tag list.
bool recipients_from_marks(const UserIdList& list, RecipientString& recipients);

}  // namespace keys
