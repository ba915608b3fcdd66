/*
 * Recognises the user's own keys by two independent tests: a caseless text match of MyName against
 * key ID or user ID, and the own flag in the ring's trust details. The warning box uses only the
 * text match, run over the keys that are not disabled, and takes its ring and name from the run's
 * shared key data and settings.
 */
#include "keys/own_key.hpp"

#include <algorithm>
#include <string>

#include "codec/text.hpp"
#include "keys/key_data.hpp"
#include "pgp_runner/settings.hpp"
#include "screen/message_boxes.hpp"

namespace keys {

bool my_name_names(std::string_view my_name, std::string_view user_id, std::string_view key_id) {
    const codec::Text mine = codec::upper_case(my_name);
    const std::string_view m = mine.view();
    // An empty search text is found in any string, so without this test an unset name would match
    // every key.
    if (m.empty()) return false;
    // Upper-casing came first, so "0x1A" and "0X1a" both search key IDs for "1A". A bare "0x"
    // fails the size test and is looked for in user IDs instead.
    if (m.size() > 2 && m.substr(0, 2) == "0X")
        return codec::upper_case(key_id).view().find(m.substr(2)) != std::string_view::npos;
    return codec::upper_case(user_id).view().find(m) != std::string_view::npos;
}

bool on_secret_ring(const keyring::KeyRing& ring, int number) {
    // A key without a trust entry counts as not the user's own.
    const keyring::TrustEntry* trust = keyring::details_of(ring, number).trust;
    return trust != nullptr && trust->own;
}

bool ring_holds_my_key(const keyring::KeyRing& ring, std::string_view my_name) {
    const int count = keyring::key_count(ring);
    return std::any_of(ring.key_list.begin(), ring.key_list.begin() + count,
                       [my_name](const keyring::KeyEntry& key) {
                           return !key.disabled &&
                                  my_name_names(my_name, key.user_id.view(), key.key_id.view());
                       });
}

void say_if_own_key_is_missing() {
    const pgp_runner::Settings& s = pgp_runner::settings();
    if (!s.encrypt_to_self || s.my_name.empty() || ring_holds_my_key(key_data(), s.my_name.view()))
        return;
    std::string name = s.my_name.str();
    // A name of 31 characters becomes 27 plus three dots, so at most 30 reach the box.
    if (name.size() > 30) name = name.substr(0, 27) + "...";
    screen::help_box("Your Own Key Is Not on This Ring",
                     "EncryptToSelf is on in config.txt, but no key on",
                     "the key ring shown is MyName's (" + name + "):",
                     "PGP cannot encrypt the message to you as well.", "",
                     "(F5 in Key Management chooses another ring.)", "");
}

}  // namespace keys
