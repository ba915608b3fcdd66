/*
 * Checks, before a PGP command is run, that its key ID would lead PGP to the chosen key. Each
 * check looks the key up by its number and refuses a number outside the list without a box; other
 * refusals explain themselves in one. may_be_recipient ends in named_alone, but
 * found_for_key_command does not, so its success says nothing about a shared ID.
 */
#include "keys/key_choice.hpp"

#include <vector>

#include "codec/text.hpp"
#include "keys/shown_text.hpp"
#include "screen/message_boxes.hpp"

namespace keys {
namespace {

// The inside of a help box.
constexpr std::size_t box_width = 59;

// Numbers start at 1: in a list of 5 keys, 0 and 6 give null. The pointer leads into key_list and
// is good only while that list is unchanged.
const keyring::KeyEntry* key_at(const keyring::KeyRing& ring, int number) {
    if (number < 1 || number > static_cast<int>(ring.key_list.size())) return nullptr;
    return &ring.key_list[static_cast<std::size_t>(number - 1)];
}

// A key's user ID as the box shows it: its screen cells, cut to the box.
std::string user_id_line(const keyring::KeyRing& ring, const keyring::KeyEntry& key) {
    // The cut comes first, while the text is still in the listing's encoding that utf8_listings
    // describes.
    return shown_cells(first_characters(key.user_id.view(), box_width, ring.utf8_listings),
                       ring.utf8_listings);
}

}  // namespace

std::string key_id_word(std::string_view key_id) {
    return "0x" + codec::trimmed(key_id);
}

bool named_alone(const keyring::KeyRing& ring, int number) {
    const keyring::KeyEntry* key = key_at(ring, number);
    if (key == nullptr) return false;
    const std::vector<int> others = keyring::others_with_key_id(ring, number);
    if (others.empty()) return true;
    // The others are key numbers too, hence the - 1; front() is valid because an empty list has
    // already returned.
    const keyring::KeyEntry& other = ring.key_list[static_cast<std::size_t>(others.front() - 1)];
    // Only the first other key is named: 2 others add "(and 1 more key)", 3 add "(and 2 more
    // keys)", and 1 leaves the row empty.
    const std::string more =
        others.size() == 1 ? std::string()
                           : "(and " + std::to_string(others.size() - 1) + " more key" +
                                 (others.size() == 2 ? ")" : "s)");
    screen::help_box("Two Keys, One Key ID",
                     "PGP finds keys by key ID, and " + key_id_word(key->key_id) + " finds both",
                     user_id_line(ring, *key), user_id_line(ring, other), more,
                     "PGP could take the wrong key:", "nothing has been done.");
    return false;
}

bool may_be_recipient(const keyring::KeyRing& ring, int number) {
    const keyring::KeyEntry* key = key_at(ring, number);
    if (key == nullptr) return false;
    if (key->revoked || key->disabled) {
        const std::string id = key_id_word(key->key_id);
        // Revoked is tested first: for a key that is also disabled, the advice to enable it would
        // not help.
        if (key->revoked)
            screen::help_box("Not a Recipient", user_id_line(ring, *key),
                             id + ": this key has been revoked.", "",
                             "Its owner has withdrawn it, and PGP encrypts",
                             "to no revoked key.", "");
        else
            screen::help_box("Not a Recipient", user_id_line(ring, *key),
                             id + ": this key is disabled.", "",
                             "PGP encrypts to no disabled key. To write to",
                             "this person, enable the key first (Key Management,",
                             "F2, \"Disable or reenable this key\").");
        return false;
    }
    // Reached only by a usable key, so a refused key brings up one box, not two.
    return named_alone(ring, number);
}

bool found_for_key_command(const keyring::KeyRing& ring, int number) {
    const keyring::KeyEntry* key = key_at(ring, number);
    if (key == nullptr) return false;
    // A revoked key passes here, unlike in may_be_recipient.
    if (!key->disabled) return true;
    screen::help_box("Key Is Disabled", user_id_line(ring, *key),
                     key_id_word(key->key_id) + ": this key is disabled.", "",
                     "PGP finds no disabled key for this command: enable",
                     "it first (\"Disable or reenable this key\").", "Nothing has been done.");
    return false;
}

}  // namespace keys
