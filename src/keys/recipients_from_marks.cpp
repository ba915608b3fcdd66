/*
 * Turns check marks into a recipient string that is either complete or empty. One overload walks
 * the list and the other supplies it with the tag list's marks.
 */
#include "keys/recipients_from_marks.hpp"

#include "screen/message_boxes.hpp"
#include "screen/tag_list.hpp"

namespace keys {

bool recipients_from_marks(const UserIdList& list, RecipientString& recipients,
                           const std::function<bool(int)>& marked) {
    // Earlier recipients are dropped first, so true with an empty string means that nothing was
    // marked.
    recipients.clear();
    for (int i = 1; i <= list.count; ++i) {
        if (!marked(i)) continue;
        // Marks count from 1 and the vectors from 0: mark 3 reads text[2].
        const std::size_t at = static_cast<std::size_t>(i - 1);
        if (!append_recipient(recipients, list.text[at], list.key_id[at])) {
            recipients.clear();
            // A cut string would leave recipients out without a word.
            screen::error_box("Too Many Recipients", "The checkmarked recipients do not all fit",
                              "on PGP's command line: nothing has been done.");
            return false;
        }
    }
    return true;
}

bool recipients_from_marks(const UserIdList& list, RecipientString& recipients) {
    const auto& tags = screen::tag_list_settings().tags;
    // The tags are indexed by the 1-based number itself; a number past their end counts as
    // unmarked.
    return recipients_from_marks(list, recipients, [&tags](int i) {
        return static_cast<std::size_t>(i) < tags.size() && tags[static_cast<std::size_t>(i)];
    });
}

}  // namespace keys
