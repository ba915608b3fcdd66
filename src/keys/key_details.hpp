#pragma once
// The details panel of the key browser: what it shows of one key, and the
// trust words it accepts as a validity.

#include <array>
#include <cstddef>
#include <string_view>

#include "keyring/key_ring.hpp"

namespace keys {

// Rows of signatures the panel has room for.
constexpr std::size_t shown_signatures = 5;

// A row of the signatures: one signature, or (with `user_id` set) the
// heading of a further user ID, whose signatures follow it.
struct SignatureLine {
    std::string_view signer_name;
    std::string_view signer_trust;
    std::string_view user_id = {};
};

// One key's values, as the key lists give them; a value that no record
// gives stays empty.
struct KeyValues {
    std::string_view user_id;
    std::string_view email;
    std::string_view key_id;
    std::string_view fingerprint;
    std::string_view trust;     // the owner trust
    std::string_view validity;  // as listed; shown only when it is a trust word
    // The signatures on the key's first user ID, then those on each further
    // user ID under its heading, in listing order.
    std::array<SignatureLine, shown_signatures> signatures{};
    std::size_t signature_count = 0;  // rows filled, at most shown_signatures
    bool more_signatures = false;     // the key has more than fit
    bool revoked = false;
    bool disabled = false;
    bool utf8 = false;  // the texts are UTF-8 (the ring's listings were)
};

// The values of the key list's entry `number` (1-based), found through the
// parse's index (all empty for an entry that does not exist).
KeyValues key_values(const keyring::KeyRing& ring, int number);

// True exactly for "complete", "undefined", "marginal", "untrusted" and
// "unknown".
bool is_trust_word(std::string_view text);

// Writes the key's values into the panel that draw_key_browser_frame drew,
// each text as its screen cells, cut to its room there.
// With `my_name` found (in capitals) in the key's name the panel says that
// this is the user's own key instead of showing the two trust lines. On a
// taller screen the panel stands `rows_down` rows lower.
void show_key_details(const KeyValues& key, std::string_view my_name, bool long_key_ids,
                      int rows_down = 0);

}  // namespace keys
