/*
 * Holds the run's recipient string and adds key IDs to it as whole words.
 */
#include "keys/recipient_string.hpp"

#include <string>

#include "keys/key_choice.hpp"

namespace keys {

RecipientString& recipient_string() {
    static RecipientString instance;
    return instance;
}

std::string recipient_word(std::string_view key_id) {
    return key_id_word(key_id) + " ";
}

bool append_recipient(RecipientString& recipients, std::string_view key_id) {
    const std::string word = recipient_word(key_id);
    // The trailing blank counts too: with 4090 characters held, an 11-character word would make
    // 4101, over 4096, and is refused.
    if (recipients.size() + word.size() > RecipientString::capacity) return false;
    recipients.append(word);
    return true;
}

}  // namespace keys
