/*
 * Turns check marks into the recipient string, all or nothing: it is cleared first, filled in list
 * order, and cleared again at the first key that is refused or does not fit. The shorter overload
 * only supplies the run's key data and the last tag list's marks.
 */
#include "keys/recipients_from_marks.hpp"

#include "keys/key_choice.hpp"
#include "keys/key_data.hpp"
#include "screen/message_boxes.hpp"
#include "screen/tag_list.hpp"

namespace keys {

bool recipients_from_marks(const keyring::KeyRing& ring, int count, RecipientString& recipients,
                           const std::function<bool(int)>& marked) {
    recipients.clear();
    // The second bound keeps a count larger than the ring from reading past key_list.
    for (int i = 1; i <= count && i <= static_cast<int>(ring.key_list.size()); ++i) {
        if (!marked(i)) continue;
        // Marks are refused at once for such keys; this holds whatever set them.
        if (!may_be_recipient(ring, i)) {
            recipients.clear();
            return false;
        }
        if (!append_recipient(recipients, ring.key_list[static_cast<std::size_t>(i - 1)].key_id)) {
            recipients.clear();
            // A cut string would leave recipients out without a word.
            screen::error_box("Too Many Recipients", "The checkmarked recipients do not all fit",
                              "on PGP's command line: nothing has been done.");
            return false;
        }
    }
    // With no mark set the result is also true and the string empty, so success alone does not
    // mean that there are recipients.
    return true;
}

bool recipients_from_marks(int count, RecipientString& recipients) {
    const auto& tags = screen::tag_list_settings().tags;
    return recipients_from_marks(key_data(), count, recipients, [&tags](int i) {
        // Tags are indexed by the key number itself, without subtracting 1; a number beyond them
        // counts as unmarked.
        return static_cast<std::size_t>(i) < tags.size() && tags[static_cast<std::size_t>(i)];
    });
}

}  // namespace keys
