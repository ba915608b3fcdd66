#pragma once
// The recipients of a message, as PGP's command line takes them: for each
// check-marked person, in list order, "0x" and the key ID of that person's
// key, and a blank. The key browser's F3 and the recipient selection fill
// it; composing and encrypting the message read it and append it to PGP's
// command line.

#include <cstddef>
#include <functional>
#include <string_view>

#include "codec/fixed_text.hpp"

namespace keys {

constexpr std::size_t recipient_string_capacity = 4096;
using RecipientString = codec::FixedText<recipient_string_capacity>;

// The one recipient string of the run. Empty: no recipient was chosen.
RecipientString& recipient_string();

// One recipient as the string holds it: "0x", the key ID and a blank. A
// name would not do: PGP takes the first key whose user ID contains it,
// which may be another person's (two keys of one name).
std::string recipient_word(std::string_view key_id);

// Appends one recipient; false, with the string unchanged, when it does not
// fit (a cut string would drop recipients without a word).
bool append_recipient(RecipientString& recipients, std::string_view key_id);

// Message composition, which the caller above hands in: it reads
// recipient_string() and goes on to write or choose the message and
// encrypt it.
using ComposeMessage = std::function<void()>;

}  // namespace keys
